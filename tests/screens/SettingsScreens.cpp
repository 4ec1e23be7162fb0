// Screenshots of the settings dialog's pages, the clock, the font combo box
// and the month calendar, for looking at them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/settings_screens OUTDIR
// Everything written goes to a temporary folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "editor/shell/ui/ClockCtrl.h"
#include "editor/shell/ui/FlatComboBox.h"
#include "editor/shell/ui/MiniCalendar.h"
#include "editor/shell/ui/OptionsDlg.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

namespace {

using screens::Shoot;

}  // namespace

// Photographs four option pages by switching tabs in one dialog, then three small controls in a
// plain widget. ctx holds the addresses of store, settings, favorites and folders, so these are
// declared before dlg and outlive it. Without an argument the pictures go to the current folder.
int main(int argc, char** argv) {
  QTemporaryDir data;
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  testenv::RecordingStore store;
  store.values[{"Options", "Camera"}] = "2";
  store.values[{"Options", "OlymposPort"}] = "5";
  CProgramSettings settings;
  CPathFavorites favorites;
  favorites.Add(QDir::homePath().toStdString());
  favorites.Add("/usr/share");
  const CAppFolders folders("/nonexistent", data.path().toStdString());
  COptionsContext ctx;
  ctx.services.settings = &store;
  ctx.settings = &settings;
  ctx.favorites = &favorites;
  ctx.folders = &folders;
  ctx.providerNames = {"Photo Lab"};
  ctx.currentFolder = data.path().toStdString();

  COptionsDlg dlg(ctx);
  dlg.move(20, 20);
  // In tab order: the index picks both page and file name, so i = 2 saves tab 2 as
  // settings_camera.png. A change to the tabs needs one here and in the loop's 4.
  const char* names[] = {"settings_misc", "settings_path", "settings_camera", "settings_service"};
  for (int i = 0; i < 4; ++i) {
    dlg.Tabs()->setCurrentIndex(i);
    Shoot(dlg, out + "/" + names[i] + ".png");
  }
  dlg.reject();

  QWidget controls;
  controls.move(20, 20);
  auto* v = new QVBoxLayout(&controls);
  auto* clock = new CClockCtrl;
  clock->Run(false);
  // A fixed time here, and a fixed month, day and locale for the calendar, keep both from
  // depending on when and where this runs.
  clock->SetTime(3, 30, 0);
  clock->setFixedSize(120, 120);
  auto* combo = new CFlatComboBox;
  combo->faceName = QStringLiteral("DejaVu Serif");
  combo->FillFontNames();
  auto* cal = new CMiniCalendar(nullptr, QLocale(QLocale::English, QLocale::UnitedKingdom));
  cal->SetMonthYear(8, 2021);
  cal->SetSelection(QDate(2021, 8, 14), 0);
  cal->setFixedSize(cal->sizeHint() + QSize(20, 10));
  // The three controls are created without a parent; adding them to the layout hands them to
  // controls, which deletes them.
  v->addWidget(clock);
  v->addWidget(combo);
  v->addWidget(cal);
  Shoot(controls, out + "/small_controls.png");
  combo->showPopup();
  Shoot(controls, out + "/font_combo_open.png");
  // The open list is a window of its own and can reach past the frame of controls, so its own
  // rectangle is grabbed. The Shoot before has already given it time to paint.
  const QRect popup = combo->view()->window()->frameGeometry();
  QApplication::primaryScreen()->grabWindow(0, popup.x(), popup.y(), popup.width(), popup.height())
      .save(out + "/font_combo_list.png");
  return 0;
}
