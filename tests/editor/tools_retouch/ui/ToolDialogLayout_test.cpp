// The retouch dialogs as a user first sees them: every slider column named,
// captions on one line, nothing past the edge or on top of another control;
// what to do when a list or preview is still empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <set>

#include "editor/shell/ui/QtTextRaster.h"
#include "editor/tools_retouch/ui/CreateMosaic.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/tools_retouch/ui/GetMask.h"
#include "editor/tools_retouch/ui/GetVerlauf.h"
#include "editor/tools_tone/ui/GetVignette.h"
#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/DialogGeometry.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

struct Env {
  Env() {
    program.PreviewDelay = 0;
    dialog.services.settings = &store;
    dialog.program = &program;
    ToDib(undofix::Noise(320, 240, 5), doc.m_Image);
    dialog.image = &doc.m_Image;
  }
  testenv::RecordingStore store;
  CProgramSettings program;
  AdjustDialogEnv dialog;
  CImageDocument doc;
};

// Shows the dialog at its first size and checks its layout and captions.
void ExpectClean(QDialog& dlg, const std::vector<std::string>& captions) {
  dlg.show();
  QApplication::processEvents();
  const std::vector<std::string> faults = testenv::LayoutFaults(dlg);
  for (const std::string& f : faults) ADD_FAILURE() << dlg.windowTitle().toStdString() << ": " << f;
  const std::vector<std::string> shown = testenv::Captions(dlg);
  for (const std::string& c : captions)
    EXPECT_NE(std::find(shown.begin(), shown.end(), c), shown.end()) << dlg.windowTitle().toStdString() << ": " << c;
  dlg.reject();
}

}  // namespace

TEST(RetouchDialogLayout, ColumnsNamedOnOneLineInsideTheDialog) {
  Env env;
  {
    CGetVignette dlg(env.dialog);
    ExpectClean(dlg, {"Brightness", "Saturation"});
  }
  {
    ToolWorkerEnv worker;
    CGetVerlauf dlg(env.dialog, env.doc, worker);
    ExpectClean(dlg, {"Angle", "Brightness", "Saturation"});
  }
  {
    CQtTextRaster raster;
    CGetLogo dlg(env.dialog, raster, "", nullptr);
    ExpectClean(dlg, {"Size", "Dist. from left", "Dist. from top", "Transparency"});
  }
  {
    CGetMask dlg(env.dialog, CGetMask::Context{});
    ExpectClean(dlg, {"Transparency"});
  }
}

TEST(RetouchDialogLayout, EmptyMaskFolderSaysWhereThePicturesComeFrom) {
  Env env;
  const std::string empty = testenv::TempFolder("no-masks");
  env.store.WriteString("Options", "MaskPath", empty);
  CGetMask dlg(env.dialog, CGetMask::Context{});
  dlg.show();
  QApplication::processEvents();
  const QLabel* hint = dlg.EmptyHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(QString::fromStdString(empty))) << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains(QStringLiteral("Mask path")));
  // OK without a chosen picture keeps the dialog open and says why.
  dlg.OnOK();
  EXPECT_TRUE(dlg.isVisible());
  dlg.reject();
}

TEST(RetouchDialogLayout, CreateMosaicSaysWhatToDoAndCloses) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CDib image;
  ASSERT_TRUE(image.Create(300, 200, 24));
  CCreateMosaic dlg(image, services, true, nullptr, nullptr);
  dlg.show();
  QApplication::processEvents();
  for (const std::string& f : testenv::LayoutFaults(dlg)) ADD_FAILURE() << f;
  // The empty preview is not blank: it tells what to do first.
  const QImage preview = FindControl(&dlg, CCreateMosaic::IDC_PREVIEW)->grab().toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < preview.height(); y += 2)
    for (int x = 0; x < preview.width(); x += 2) colours.insert(preview.pixel(x, y));
  EXPECT_GT(colours.size(), 2u);
  auto* close = qobject_cast<QPushButton*>(FindControl(&dlg, 2));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Close"));
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
