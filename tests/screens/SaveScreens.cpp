// Screenshots of the save-as and image information dialogs, for looking at
// them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/save_screens OUTDIR
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ImageInfo.h"
#include "editor/view/ui/SaveImageAsDlg.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

// Opens a corpus photo in a view and photographs the save dialog before and after its size
// estimate, then the information dialog on the same file. Both dialogs are built on that view and
// the same settings; store and prompter are declared before them and so outlive them. Ends with 1
// when the photo cannot be opened or its information cannot be loaded; in the second case the save
// pictures are already written.
int main(int argc, char** argv) {
  QTemporaryDir settingsDir;
  qputenv("KALVERO_SETTINGS_DIR", settingsDir.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  const std::string photo = testenv::CorpusDir() + "/jpeg/camera/exif-samples/DSCN0021.jpg";

  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  settings.CameraVFac = 4.8;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  CChildView view(services, settings);
  if (!view.OpenImage(photo.c_str())) return 1;
  view.m_Exif.Read(photo.c_str());

  CSaveImageAsDlg save(nullptr, view, settings, services, {"/tmp"});
  save.name = QDir::tempPath().toStdString() + "/DSCN0021.jpg";
  save.move(20, 20);
  screens::Shoot(save, out + "/save_image_as.png", 1200);
  // The dialog stays open between the two shots, so they differ by what this call changes.
  save.EstimateSize();
  screens::Shoot(save, out + "/save_image_as_estimate.png", 300);
  save.close();

  CImageInfo info(photo.c_str(), nullptr, settings, &prompter, "", &view);
  if (!info.Load()) return 1;
  info.move(20, 20);
  screens::Shoot(info, out + "/image_info.png", 600);
  return 0;
}
