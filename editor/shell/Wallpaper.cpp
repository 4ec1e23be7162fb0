/*
 * Scales an image to the desktop's size, saves it in the data folder and hands the file's URI to
 * gsettings. SetWallpaper runs these steps in order and stops at the first that fails, leaving its
 * reason in why. A null image takes a separate path that ignores errors.
 */
#include "editor/shell/Wallpaper.h"

#include <QStandardPaths>
#include <cerrno>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/RasterHelpers.h"
#include "editor/shell/WriteFailure.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

constexpr const char* kSetter = "gsettings";
enum : int { kFailed = 67520, kNoDesktop = 67521, kNotScaled = 67522, kNotWritten = 67523, kNoSetter = 67524 };

// The desktops that show GNOME's background setting.
bool DesktopTakesGnomeBackground(const QString& desktops) {
  // The variable is a colon-separated list: "ubuntu:GNOME" matches by its second entry,
  // "GNOME-Flashback" by the prefix with its hyphen.
  for (const QString& d : desktops.split(u':', Qt::SkipEmptyParts))
    for (const char* family : {"GNOME", "Unity", "Budgie", "Pantheon"})
      if (d.compare(QLatin1String(family), Qt::CaseInsensitive) == 0 ||
          d.startsWith(QLatin1String(family) + u'-', Qt::CaseInsensitive))
        return true;
  return false;
}

// Sets GNOME's background picture; false with the reason when no desktop
// here takes it.
bool SetDesktopPicture(ILauncher* launcher, const std::string& uri, std::string* why) {
  const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  if (!DesktopTakesGnomeBackground(desktops)) {
    if (why) *why = KalveroStrings().Format(kNoDesktop, {desktops.isEmpty() ? std::string("unnamed") : desktops.toStdString()});
    return false;
  }
  if (!launcher || QStandardPaths::findExecutable(QString::fromLatin1(kSetter)).isEmpty()) {
    if (why) *why = KalveroStrings().Get(kNoSetter);
    return false;
  }
  const std::vector<std::string> args = {"set", "org.gnome.desktop.background", "picture-uri", uri};
  if (launcher->Start(kSetter, args)) return true;
  if (why) *why = KalveroStrings().Get(kNoSetter);
  return false;
}

}  // namespace

std::string WallpaperFailureText(const std::string& why) { return KalveroStrings().Format(kFailed, {why}); }

int SetWallpaper(CDib* image, const CAppFolders& folders, const CProgramSettings& settings, ILauncher* launcher,
                 std::string* why) {
  const std::string path = folders.WallPaper();
  std::error_code ec;
  if (!image) {
    SetDesktopPicture(launcher, "", nullptr);
    std::filesystem::remove(path, ec);
    return 1;
  }
  const plat::Size desk = DesktopSize();
  std::unique_ptr<CDib> s;
  // A desktop size of zero leaves s null, so it is reported like a failed scaling.
  if (desk.cx > 0 && desk.cy > 0) s = CDib24Work().HQScale(*image, desk.cx, desk.cy, 1);
  if (!s) {
    if (why) *why = KalveroStrings().Format(kNotScaled, {desk.cx, desk.cy});
    return 0;
  }
  s->m_JpegSubsample = settings.JPEGColorSubSample;
  // An error here is not checked: if the folder is still missing, the save fails and
  // WriteFailureReason names the folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Cleared so that a save failing without setting errno isn't explained by a stale error of an
  // earlier call.
  errno = 0;
  if (!s->SaveFile(path.c_str(), 0, 75)) {
    if (why) *why = KalveroStrings().Format(kNotWritten, {path, WriteFailureReason(path, errno)});
    return 0;
  }
  // Encoded as a URI, a space in the path becomes %20.
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
  return SetDesktopPicture(launcher, uri.toStdString(), why) ? 1 : 0;
}
