/*
 * Drives three dialogs through their real widgets: the corner-drag warp, the print formatter and
 * the canvas extension. Settings go to a recording store, so a test can read back what closing a
 * dialog wrote. The first two tests own their dialog and act on it directly. The canvas tests call
 * a command that blocks until its dialog closes, so they queue their input on a zero timer first
 * and check the document once the call has returned.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/tools_tone/ui/FormatterDialog.h"
#include "editor/tools_tone/ui/GetCanvas.h"
#include "editor/view/ImageDocument.h"
#include "editor/tools_tone/ui/GetProjective.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"
#include "tests/support/ServiceFakes.h"

namespace {
// The constructor keeps the address of its own store, so a copied Env would still write to the
// first one.
struct Env {
  Env() { services.settings = &store; }
  testenv::RecordingStore store;
  CServices services;
  CProgramSettings program{};
};
}  // namespace

TEST(GetProjective, DraggingACornerWarpsThePreviewAndEscCancels) {
  Env env;
  CDib image;
  undofix::ToDib(geofix::Smooth(300, 200), image);
  CGetProjective dlg(env.services, &image, nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  CProjectivePreview* p = dlg.Preview();
  // Corner positions are in the preview's own coordinates and serve directly as mouse positions.
  const plat::Point c0 = dlg.Corners()[0];
  const QImage before = p->Render();
  QTest::mousePress(p, Qt::LeftButton, {}, QPoint(c0.x, c0.y));
  QTest::mouseMove(p, QPoint(c0.x + 20, c0.y + 15));
  QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(c0.x + 20, c0.y + 15));
  EXPECT_EQ(dlg.Corners()[0], (plat::Point{c0.x + 20, c0.y + 15}));
  const QImage after = p->Render();
  EXPECT_NE(before, after);
  // The neighbourhood of the old corner now shows the background.
  EXPECT_NE(before.pixel(c0.x + 3, c0.y + 3), after.pixel(c0.x + 3, c0.y + 3));
  bool finished = false;
  // Starts at -1, so the 0 expected below can only come from the signal.
  int result = -1;
  QObject::connect(&dlg, &QDialog::finished, [&](int r) {
    finished = true;
    result = r;
  });
  p->setFocus();
  QTest::keyClick(p, Qt::Key_Escape);
  EXPECT_TRUE(finished);
  EXPECT_EQ(result, 0);
  // The fallback of -1 differs from the expected 0, so this fails if Escape left the key
  // unwritten.
  EXPECT_EQ(env.store.GetInt("Options", "ProjectiveRaster", -1), 0);
}

TEST(FormatterDialog, ZeroResolutionKeepsItOpenAndCancelStoresTheKeys) {
  Env env;
  CDib image;
  undofix::ToDib(geofix::Smooth(300, 200), image);
  CFixedProviderFormats formats;
  CFormatterDialog dlg(env.services, &env.program, &image, formats, nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  dlg.WidthBox()->setEditText("15");
  dlg.HeightBox()->setEditText("10");
  dlg.DpiBox()->setEditText("0");
  bool finished = false;
  QObject::connect(&dlg, &QDialog::finished, [&](int) { finished = true; });
  dlg.accept();
  EXPECT_FALSE(finished);
  EXPECT_TRUE(dlg.isVisible());
  // The refused accept has left the dialog usable, so the same instance goes on to the cancel.
  dlg.DpiBox()->setEditText("300");
  dlg.FitCheck()->setChecked(false);
  dlg.reject();
  EXPECT_TRUE(finished);
  EXPECT_EQ(env.store.GetString("Options", "FMTWidth", ""), "15");
  EXPECT_EQ(env.store.GetString("Options", "FMTDPI", ""), "300");
  EXPECT_EQ(env.store.GetInt("Options", "FMTBorder", -1), 0);
  EXPECT_EQ(env.store.GetInt("Options", "FMTTol", -1), 1);
}

// Execute and Undo inside the dialog, then OK applies the margins once more.
TEST(GetCanvas, ExecuteUndoThenOkAppliesAgain) {
  Env env;
  env.program.SaveSettings = 1;
  CImageDocument doc;
  undofix::ToDib(geofix::Smooth(100, 50), doc.m_Image);
  CanvasViewHooks hooks;
  hooks.doc = &doc;
  hooks.undo = [&] { return doc.Undo(); };
  hooks.redo = [&] { return doc.Redo(); };
  int refreshed = 0;
  hooks.refreshOrFit = [&] { ++refreshed; };
  std::vector<int> widths;
  // Has to be queued before OnExtendCanvas, which blocks; the timer fires inside the dialog's own
  // event loop.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CGetCanvas*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->UndoButton()->isEnabled());
    QTest::keyClicks(dlg->Edit(CCanvasModel::Sum), "10");
    EXPECT_EQ(dlg->Edit(CCanvasModel::Left)->text(), "10");  // totals follow
    QTest::mouseClick(dlg->ExecuteButton(), Qt::LeftButton);
    widths.push_back(doc.m_Image.Width());
    QTest::mouseClick(dlg->ExecuteButton(), Qt::LeftButton);
    widths.push_back(doc.m_Image.Width());
    EXPECT_TRUE(dlg->UndoButton()->isEnabled());
    QTest::mouseClick(dlg->UndoButton(), Qt::LeftButton);
    widths.push_back(doc.m_Image.Width());
    EXPECT_TRUE(dlg->RedoButton()->isEnabled());
    dlg->accept();
  });
  EXPECT_EQ(OnExtendCanvas(env.services, &env.program, hooks, nullptr), 1);
  // Margins of 10 on both sides add 20 a time: 100 to 120, to 140, and the undo returns to 120. OK
  // then adds 20 again, which gives the 140 below, while the height goes 50, 70, 90, 70, 90.
  EXPECT_EQ(widths, (std::vector<int>{120, 140, 120}));
  EXPECT_EQ(doc.m_Image.Width(), 140);
  EXPECT_EQ(doc.m_Image.Lines(), 90);
  // Two executes, one undo and the OK make four changes, but only three of them reach this hook.
  EXPECT_EQ(refreshed, 3);
  EXPECT_EQ(env.store.GetInt("Options", "Canvas", -1), 10);
}

// Typed margins confirmed with Return in the edit extend the image, the way
// OK does; Return opens no other window.
TEST(GetCanvas, ReturnInATypedEditAppliesTheMargins) {
  Env env;
  CImageDocument doc;
  undofix::ToDib(geofix::Smooth(100, 50), doc.m_Image);
  CanvasViewHooks hooks;
  hooks.doc = &doc;
  hooks.refreshOrFit = [] {};
  QStringList otherWindows;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CGetCanvas*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    QTest::keyClicks(dlg->Edit(CCanvasModel::Sum), "10");
    QLineEdit* left = dlg->Edit(CCanvasModel::Left);
    left->setFocus();
    // The field already holds the 10 from the total; selecting it lets the typed 15 replace it.
    left->selectAll();
    QTest::keyClicks(left, "15");
    // Anything Return opens besides is noted and closed.
    QTimer::singleShot(0, dlg, [&, dlg] {
      if (QWidget* w = QApplication::activeModalWidget(); w && w != dlg) {
        otherWindows << w->windowTitle();
        w->close();
      }
    });
    QTest::keyClick(left, Qt::Key_Return);
    // Ends the dialog if Return did not, so the blocked command returns and the checks can report
    // it.
    if (dlg->isVisible()) dlg->reject();
  });
  EXPECT_EQ(OnExtendCanvas(env.services, &env.program, hooks, nullptr), 1);
  EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join(", ").toStdString();
  // 100 + 15 left + 10 right is 125; 50 + 10 + 10 is 70.
  EXPECT_EQ(doc.m_Image.Width(), 125);
  EXPECT_EQ(doc.m_Image.Lines(), 70);
}
