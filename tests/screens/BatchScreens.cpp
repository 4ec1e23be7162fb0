// The batch dialog with a few steps on each of its three pages, the
// define-part dialog and the run-macro dialog, for looking at:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/batch_screens CORPUS OUTDIR
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

#include "editor/automation/SelectedFiles.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/ui/BatchDialog.h"
#include "editor/automation/ui/BatchNamePage.h"
#include "editor/automation/ui/GetPart.h"
#include "editor/automation/ui/RunMacroDlg.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/view/ChildView.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

namespace {
// Builds one CBatchDialog after another from a shared BatchDialogEnv and saves pictures of them as
// PNG files. The first is only filled with steps and shown page by page; the other two execute
// their steps over the files held in a ListSelection. These runs are followed through env.onFile,
// which is set before the dialog is constructed and reaches it through a pointer filled in just
// after. The prompter records what the runs ask, and the texts are printed when OnExecute has
// returned.
class ListSelection : public ISelectedFiles {
 public:
  std::vector<std::string> files;
  std::vector<std::string> GetSelectedImages() override { return files; }
  void Refresh() override {}
};
}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir temp;
  // Set before the application and the settings objects are constructed, so none of them can have
  // read another value first.
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings settings;
  CChildView view(services, settings);
  view.m_szPath = std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg";
  // Convert is reached only when LoadFile succeeded. A photo that fails either step ends the
  // program with 1, while missing arguments end it with 2.
  if (!view.m_Image.LoadFile(view.m_szPath.c_str()) || !view.m_Image.Convert(24)) return 1;

  BatchDialogEnv env;
  env.view = &view;
  env.services = services;
  env.settings = &settings;
  env.steps.settings = &settings;
  env.currentFolder = "/home/user/Pictures/Holiday";
  CBatchDialog dlg(nullptr, env);
  dlg.AddStep(0, FormatStep(0, {1.2, 0}));
  dlg.AddStep(13, StepName(13));
  dlg.AddStep(11, FormatStep(11, {1920, 0}));
  dlg.AddStep(17, FormatStep(17, {std::string("Ann Example")}));
  dlg.AddStep(15, FormatStep(15, {std::string("%name%_%num3%")}));
  // Put together, the three tokens spell %name%_%num3%, the same pattern that step 15 received as
  // text above.
  dlg.NamePage()->InsertToken("%name%", 0x0000FF);
  dlg.NamePage()->InsertToken("_", 0);
  dlg.NamePage()->InsertToken("%num3%", 0xFF0000);
  dlg.move(10, 10);
  // The names stand in tab order: index 0 is saved as batch_image.png and index 2 as
  // batch_exif.png.
  const char* pages[] = {"batch_image.png", "batch_name.png", "batch_exif.png"};
  for (int i = 0; i < 3; ++i) {
    dlg.Tabs()->setCurrentIndex(i);
    screens::Shoot(dlg, out + "/" + pages[i]);
  }
  dlg.reject();

  CGetPart part(640, 480, 10, 20, 300, 200, nullptr);
  part.move(10, 10);
  screens::Shoot(part, out + "/define_part.png");

  // A run over five corpus photos, shot while the third is the current one.
  QTemporaryDir dest;
  testenv::ScriptedPrompter prompter;
  ListSelection selection;
  for (const char* name : {"DSCN0021.jpg", "DSCN0027.jpg", "Nikon_D70.jpg", "Canon_40D.jpg", "Kodak_CX7530.jpg"})
    selection.files.push_back(std::string(argv[1]) + "/jpeg/camera/exif-samples/" + name);
  env.services.prompter = &prompter;
  env.selection = &selection;
  // Null until the dialog exists. The callback captures the pointer itself by reference, so it
  // sees the address assigned after construction; that assignment has to come before OnExecute,
  // because the call with n == 3 dereferences it.
  CBatchDialog* shown = nullptr;
  env.onFile = [&](int n, int) {
    if (n == 3) screens::Shoot(*shown, out + "/batch_running.png");
  };
  CBatchDialog run(nullptr, env);
  shown = &run;
  run.AddStep(0, FormatStep(0, {1.2, 0}));
  run.AddStep(11, FormatStep(11, {320, 0}));
  run.Destination()->setText(dest.path());
  run.move(10, 10);
  run.show();
  run.OnExecute();
  for (const auto& asked : prompter.asked) std::printf("%s\n", asked.text.c_str());
  // The folder is optional: with only CORPUS and OUTDIR, argc is 3 and the program ends here with
  // success.
  if (argc < 4) return 0;

  // A run over the pictures of a folder (argv[3]) stopped with Escape while
  // the third is committed: what is left and what the end message says.
  QTemporaryDir stopped;
  // The same prompter serves both runs; without clearing it, the texts of the first run would be
  // printed again below.
  prompter.asked.clear();
  ListSelection many;
  // Sorted by name, so the same folder gives the same list each time.
  for (const QString& f : QDir(QString::fromLocal8Bit(argv[3])).entryList({"*.jpg"}, QDir::Files, QDir::Name))
    many.files.push_back(std::string(argv[3]) + "/" + f.toStdString());
  env.selection = &many;
  CBatchDialog* stopping = nullptr;
  env.onFile = [&](int n, int) {
    // The key press is queued, not delivered at once: this callback returns first, and the dialog
    // gets Escape when events are next processed. Qt deletes a posted event itself, so it must
    // come from new and is not deleted here.
    if (n == 3) QCoreApplication::postEvent(stopping, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  CBatchDialog again(nullptr, env);
  stopping = &again;
  again.AddStep(0, FormatStep(0, {1.2, 0}));
  again.AddStep(11, FormatStep(11, {1600, 0}));
  again.Destination()->setText(stopped.path());
  again.move(10, 10);
  again.show();
  again.OnExecute();
  screens::Shoot(again, out + "/batch_stopped.png");
  // Hidden files are included, so a leftover whose name starts with a dot is counted and printed
  // too.
  const QStringList left = QDir(stopped.path()).entryList(QDir::Files | QDir::Hidden);
  std::printf("%d of %zu files left: %s\n", int(left.size()), many.files.size(), qPrintable(left.join(" ")));
  for (const auto& asked : prompter.asked) std::printf("%s\n", asked.text.c_str());
  return 0;
}
