/*
 * Builds the tooltip of one picture, a line per fact behind a dot-padded label, and keeps the last
 * text built. The padding is measured with the caller's width function, so labels fit only the
 * font they were made for.
 */
#include "editor/browse/FileToolTip.h"

#include <algorithm>
#include <cstdio>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ImageInfoText.h"

FileToolTipLabels FileToolTipLabels::Make(const TextWidthFn& width) {
  const plat::StringTable& strings = KalveroStrings();
  FileToolTipLabels l{strings.Get(264), strings.Get(265), strings.Get(266), strings.Get(268), strings.Get(270)};
  std::string* all[] = {&l.name, &l.fileSize, &l.imageSize, &l.date, &l.settings};
  int widest = 0;
  for (std::string* s : all) widest = std::max(widest, width(*s));
  for (std::string* s : all) {
    // Stops when a dot adds no width, so a zero-width font can't loop.
    int w = width(*s);
    // Ends at the widest label or less than one dot beyond it: with 3-pixel dots, a label of 33
    // grows to 42 when the widest is 40.
    while (w < widest) {
      s->push_back('.');
      const int next = width(*s);
      if (next <= w) break;
      w = next;
    }
    s->push_back(' ');
  }
  return l;
}

static bool HasNonBlank(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

std::string FileToolTipText(const std::string& fileName, const ImageInfoText& info, const FileToolTipLabels& labels) {
  char buf[64];
  std::string t = labels.name + fileName;
  // Rounds down, so 2047 bytes show as 1 KB.
  std::snprintf(buf, sizeof buf, "%u KB", unsigned(info.fileSize / 1024));
  t += "\n" + labels.fileSize + buf;
  std::snprintf(buf, sizeof buf, "%d x %d", info.width, info.height);
  t += "\n" + labels.imageSize + buf;
  t += "\n" + labels.date + info.date;
  // ISO or exposure bias alone does not bring up this line.
  if (!info.exposure.empty() || !info.aperture.empty() || !info.focalLength.empty()) {
    t += "\n" + labels.settings + info.exposure + ", F" + info.aperture + ", " + info.focalLength + "mm" + ", " +
         info.exposureBias + "EV";
    if (!info.iso.empty()) t += ", " + info.iso;
  }
  if (HasNonBlank(info.description)) t += "\n\n" + info.description;
  return t;
}

const std::string& CFileToolTip::TextFor(const std::string& path, const std::function<std::string()>& make) {
  // path_ starts out empty, so an empty path would otherwise match it and return a text that was
  // never made.
  if (path.empty() || path != path_) {
    text_ = make();
    path_ = path;
  }
  return text_;
}
