#include "editor/shell/FileTypeRegistration.h"

#include <QDir>
#include <QSaveFile>

namespace {

struct TypeName {
  const char* extension;
  const char* mime;
};
constexpr TypeName kTypes[] = {
    {"bmp", "image/bmp"}, {"jpg", "image/jpeg"}, {"png", "image/png"},
    {"tif", "image/tiff"}, {"jp2", "image/jp2"},
};

// An Exec= argument: quoted when it holds a reserved character, with the
// quoting's own escapes, then the value escapes of the entry file.
std::string ExecArgument(const std::string& arg) {
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  if (arg.find_first_of(reserved) == std::string::npos && !arg.empty()) return arg;
  std::string q = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += "\\\\";  // "\" escaped once more for the file
    q += c;
  }
  return q + "\"";
}

}  // namespace

std::string CFileTypeRegistration::MimeType(const std::string& extension) {
  for (const TypeName& t : kTypes)
    if (extension == t.extension) return t.mime;
  return {};
}

std::string CFileTypeRegistration::DesktopEntry() const {
  std::string mimes;
  for (const TypeName& t : kTypes) mimes += std::string(t.mime) + ";";
  std::string e = "[Desktop Entry]\n";
  e += "Type=Application\n";
  e += "Name=Kalvero\n";
  e += "GenericName=Photo editor\n";
  e += "Exec=" + ExecArgument(executable) + " %f\n";
  e += "Icon=" + (iconPath.empty() ? std::string("kalvero") : iconPath) + "\n";
  e += "Terminal=false\n";
  e += "Categories=Graphics;Photography;\n";
  e += "MimeType=" + mimes + "\n";
  return e;
}

bool CFileTypeRegistration::Register(const std::string& extension) const {
  const std::string mime = MimeType(extension);
  if (mime.empty() || executable.empty() || dataHome.empty() || !run) return false;
  const QString apps = QString::fromStdString(dataHome) + "/applications";
  if (!QDir().mkpath(apps)) return false;
  QSaveFile f(apps + "/kalvero.desktop");
  if (!f.open(QIODevice::WriteOnly)) return false;
  const std::string text = DesktopEntry();
  if (f.write(text.data(), qint64(text.size())) != qint64(text.size()) || !f.commit()) return false;
  bool ok = run("xdg-mime", {"default", "kalvero.desktop", mime}) == 0;
  // The database is refreshed even when xdg-mime failed; the result stays false.
  ok = run("update-desktop-database", {apps.toStdString()}) == 0 && ok;
  return ok;
}
