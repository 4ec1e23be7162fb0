#include "editor/view/ExifCommands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <strings.h>

#include <cstdio>
#include <functional>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/view/ViewPeers.h"
#include "imagelib/core/Exif.h"
#include "platform/Prompter.h"

namespace {

constexpr int kDateTimeOriginal = 36867;
constexpr int kExportText = 516, kImportText = 517, kExportedMsg = 518, kImportedMsg = 62519, kDateText = 520,
              kCreateText = 596;
constexpr int kExport = 1092, kImport = 1093, kDate = 1094, kCreate = 33276;

ExifCount ForEachJpeg(const std::vector<std::string>& files, IStatusPanes* status, int textId,
                      const std::function<bool(const std::string&)>& step) {
  const std::vector<std::string> jpegs = SelectedJpegs(files);
  StatusProgress progress(status);
  progress.SetText(KalveroStrings().Get(textId).c_str());
  progress.SetTotal(jpegs.size());
  ExifCount count;
  count.total = int(jpegs.size());
  for (const std::string& path : jpegs) {
    if (step(path)) ++count.done;
    progress.AddPos(1);
  }
  return count;
}

bool IsJpgName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return strcasecmp(path.c_str() + dot, ".jpg") == 0;
}

}  // namespace

std::vector<std::string> SelectedJpegs(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files)
    if (IsJpgName(f)) out.push_back(f);
  return out;
}

ExifCount ExportExifBlocks(const std::vector<std::string>& files, IStatusPanes* status) {
  return ForEachJpeg(files, status, kExportText, [](const std::string& path) {
    CExif exif;
    return exif.Export(path.c_str()) != 0;
  });
}

ExifCount ImportExifBlocks(const std::vector<std::string>& files, IStatusPanes* status) {
  return ForEachJpeg(files, status, kImportText, [](const std::string& path) {
    CExif exif;
    return exif.Import(path.c_str()) != 0;
  });
}

bool ExifDateToTime(const std::string& text, time_t* out) {
  if (text.size() <= 10) return false;
  std::tm t{};
  if (std::sscanf(text.c_str(), "%d:%d:%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return false;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  const time_t when = std::mktime(&t);
  if (when == time_t(-1)) return false;
  *out = when;
  return true;
}

ExifCount InsertExifDates(const std::vector<std::string>& files, IStatusPanes* status) {
  return ForEachJpeg(files, status, kDateText, [](const std::string& path) {
    CExif exif;
    std::string date;
    time_t when = 0;
    if (!exif.Read(path.c_str()) || !exif.HasExif() || !exif.ReadTag(EXIF_EXIF, kDateTimeOriginal, date) ||
        !ExifDateToTime(date, &when))
      return false;
    const timespec times[2] = {{when, 0}, {when, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  });
}

ExifCount CreateEmptyExif(const std::vector<std::string>& files, IStatusPanes* status) {
  return ForEachJpeg(files, status, kCreateText, [](const std::string& path) {
    CExif exif;
    if (exif.Read(path.c_str()) && exif.HasExif()) return false;
    CExif fresh;
    return fresh.Create(path.c_str()) && fresh.UpdateImageInfo(path.c_str(), nullptr, 75);
  });
}

bool RunExifCommand(int id, IViewBrowse& browse, plat::Prompter* prompter, IStatusPanes* status) {
  const std::vector<std::string> files = browse.SelectedFiles();
  ExifCount count;
  switch (id) {
    case kExport:
      count = ExportExifBlocks(files, status);
      plat::MessageBox(prompter, KalveroStrings().Format(kExportedMsg, {count.done, count.total}), "Kalvero",
                       plat::MB_OK | plat::MB_ICONINFORMATION);
      return true;
    case kImport:
      count = ImportExifBlocks(files, status);
      plat::MessageBox(prompter, KalveroStrings().Format(kImportedMsg, {count.done, count.total}), "Kalvero",
                       plat::MB_OK | plat::MB_ICONINFORMATION);
      browse.RefreshFileList();
      return true;
    case kDate:
      InsertExifDates(files, status);
      browse.RefreshFileList();
      return true;
    case kCreate:
      CreateEmptyExif(files, status);
      return true;
    default: return false;
  }
}
