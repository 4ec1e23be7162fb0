/*
 * Carries the label dialog's values between the settings store, the controls and the text worker.
 * Load and Save work only while useSettings is on. ReadSource settles which file the insertable
 * texts come from, so it belongs before InsertText. Accept finally takes over the lines as the
 * control broke them and stores the values if it is given a store.
 */
#include "editor/tools_retouch/LabelingModel.h"

#include <sys/stat.h>

#include "editor/shell/ExifTexts.h"
#include "imagelib/core/Exif.h"

const CToolInfo kLabeling("Labeling", 32898, false, 427, ToolInstall::Copy, ToolEnd::Refresh, false, -1, "");

namespace {
// The keys of section "Text" in their write order.
enum Key { kFont, kColor, kBackColor, kBold, kItalic, kUnderline, kTransparent, kText };
// Indexed by Key, so both lists must keep the same order.
const char* const kKeys[] = {"Font", "Color", "BackColor", "Bold", "Italic", "Underline", "Transparent", "Text"};

// True for an empty string too; only spaces count as blank.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
}  // namespace

void CLabelingModel::Load(const plat::SettingsStore& store) {
  if (!useSettings) return;
  // A fresh LabelValues supplies the defaults for face and colours, so a missing key does not keep
  // the current value.
  const LabelValues d;
  values.face = store.GetString(kSection, kKeys[kFont], d.face);
  values.colour = plat::ColorRef(store.GetInt(kSection, kKeys[kColor], int(d.colour)));
  values.back = plat::ColorRef(store.GetInt(kSection, kKeys[kBackColor], int(d.back)));
  values.bold = store.GetInt(kSection, kKeys[kBold], 0) != 0;
  values.italic = store.GetInt(kSection, kKeys[kItalic], 0) != 0;
  values.underline = store.GetInt(kSection, kKeys[kUnderline], 0) != 0;
  values.transparent = store.GetInt(kSection, kKeys[kTransparent], 1) != 0;
  values.text = store.GetString(kSection, kKeys[kText], "");
}

bool CLabelingModel::Save(plat::SettingsStore& store) const {
  if (!useSettings) return true;
  bool ok = store.WriteString(kSection, kKeys[kFont], values.face);
  // Each write stands before "&& ok", so one failure does not stop the remaining keys from being
  // written, yet the result is still false.
  ok = store.WriteInt(kSection, kKeys[kColor], int(values.colour)) && ok;
  ok = store.WriteInt(kSection, kKeys[kBackColor], int(values.back)) && ok;
  ok = store.WriteInt(kSection, kKeys[kBold], values.bold) && ok;
  ok = store.WriteInt(kSection, kKeys[kItalic], values.italic) && ok;
  ok = store.WriteInt(kSection, kKeys[kUnderline], values.underline) && ok;
  ok = store.WriteInt(kSection, kKeys[kTransparent], values.transparent) && ok;
  ok = store.WriteString(kSection, kKeys[kText], values.text) && ok;
  return ok;
}

void CLabelingModel::ReadSource(const std::string& currentImage) {
  // A source file that is already set takes precedence over the current image.
  if (sourceFile.empty()) sourceFile = currentImage;
  // Cleared first, so the early return for a missing file or a folder cannot leave the answer of
  // an earlier file.
  hasExif_ = false;
  struct stat st;
  if (sourceFile.empty() || ::stat(sourceFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  CExif exif;
  hasExif_ = exif.Read(sourceFile.c_str()) && exif.HasExif();
}

std::optional<std::string> CLabelingModel::InsertText(Insert which, const CProgramSettings& settings) const {
  std::string t;
  switch (which) {
    case Date:
      GetImageDateText(sourceFile.c_str(), t);
      return t;  // even when empty
    case Description:
      GetImageDescription(sourceFile.c_str(), t);
      // A description of spaces only counts as nothing to insert, which nullopt reports.
      if (Blank(t)) return std::nullopt;
      return t;
    default: break;
  }
  ImageInfoText info;
  GetImageFileInfo(sourceFile.c_str(), info, settings);
  // The comment is there only for the "ASCII" character code.
  t = which == Artist ? info.artist : which == Copyright ? info.photographer : info.userComment;
  if (t.empty()) return std::nullopt;
  return t;
}

bool CLabelingModel::Accept(const std::vector<std::string>& controlLines, plat::SettingsStore* store) {
  // Refused before lines or store are touched, so the dialog's state stays as it was.
  if (values.text.empty()) return false;
  for (const std::string& l : controlLines) {
    // The cut to kMaxLine comes before line ends are removed, so they count towards the limit.
    std::string line = l.substr(0, kMaxLine);
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    lines.push_back(line);
  }
  if (store) Save(*store);
  return true;
}
