#include "editor/shell/Wallpaper.h"

#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/shell/RasterHelpers.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

constexpr const char* kSetter = "gsettings";

// Sets GNOME's background picture; false without gsettings on the PATH.
bool SetDesktopPicture(ILauncher* launcher, const std::string& uri) {
  if (!launcher || QStandardPaths::findExecutable(QString::fromLatin1(kSetter)).isEmpty()) return false;
  const std::vector<std::string> args = {"set", "org.gnome.desktop.background", "picture-uri", uri};
  return launcher->Start(kSetter, args);
}

}  // namespace

int SetWallpaper(CDib* image, const CAppFolders& folders, const CProgramSettings& settings, ILauncher* launcher) {
  const std::string path = folders.WallPaper();
  std::error_code ec;
  if (!image) {
    SetDesktopPicture(launcher, "");
    std::filesystem::remove(path, ec);
    return 1;
  }
  const plat::Size desk = DesktopSize();
  if (desk.cx <= 0 || desk.cy <= 0) return 0;
  std::unique_ptr<CDib> s = CDib24Work().HQScale(*image, desk.cx, desk.cy, 1);
  if (!s) return 0;
  s->m_JpegSubsample = settings.JPEGColorSubSample;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!s->SaveFile(path.c_str(), 0, 75)) return 0;
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
  return SetDesktopPicture(launcher, uri.toStdString()) ? 1 : 0;
}
