#include "editor/shell/CommandLine.h"

#include <strings.h>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "editor/shell/FileHelpers.h"

namespace {

bool IsExistingFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool HasViewerExtension(const std::string& path) {
  static const char* const kExtensions[] = {".bmp", ".tif", ".jpg", ".jps", ".jpe", ".jpeg", ".jp2", ".png"};
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  for (const char* ext : kExtensions)
    if (::strcasecmp(path.c_str() + dot, ext) == 0) return true;
  return false;
}

CommandLineStart EditStart(const std::string& file) {
  CommandLineStart start;
  start.kind = CommandLineStart::Edit;
  start.file = file;
  start.path = Absolute(GetLongFileName(file));
  start.folder = FolderOf(start.path);
  return start;
}

}  // namespace

CommandLineStart PlanCommandLine(const CCmdLineArgs& args, const CProgramSettings& settings) {
  if (args.empty()) return {};
  if (const char* value = args.FindValue("/edit:"); value && IsExistingFile(value)) return EditStart(value);
  if (settings.StartEdit && IsExistingFile(args[0])) return EditStart(args[0]);
  const std::string name = Absolute(GetLongFileName(args[0]));
  if (!IsExistingFile(name) || !HasViewerExtension(name)) return {};
  CommandLineStart start;
  start.kind = CommandLineStart::FullScreen;
  start.folder = FolderOf(name);
  FindFiles(start.files, {"*.jpg", "*.bmp", "*.png", "*.jps", "*.jpe", "*.jpeg", "*.tif", "*.jp2"},
            start.folder);
  for (size_t i = 0; i < start.files.size(); ++i) {
    if (::strcasecmp(start.files[i].c_str(), name.c_str()) == 0) {
      start.start = int(i);
      break;
    }
  }
  return start;
}
