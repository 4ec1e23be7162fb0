// Drags out of the file list and within the slide-show list over the
// maximised main window, with the index print open but minimised: every
// drop lands in the window under the pointer. Runs on the offscreen
// platform and, in CI, under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/DiaShowCommand.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ui/SlideListView.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PrinterOutput.h"
#include "editor/print/ui/PrinterOutputView.h"
#include "editor/print/ui/PrinterOutputCommands.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/shell/ui/WidgetAtPoint.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// A move as the window system delivers it, with the left button held.
void MoveOver(QWidget* w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(w, &move);
}

void ReleaseOver(QWidget* w, QPoint p) {
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(w, &release);
}

// The drag label's window shows a column of the insertion line's yellow.
bool ShowsInsertionLine() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QLatin1String(CDragLabel::kWindowName) || !w->isVisible()) continue;
    const QImage shot = w->grab().toImage();
    for (int x = 0; x < shot.width(); ++x) {
      int yellow = 0;
      for (int y = 0; y < shot.height(); ++y) yellow += shot.pixel(x, y) == qRgb(255, 255, 0);
      if (yellow == shot.height()) return true;
    }
  }
  return false;
}

// The print dialog answers with a PDF file.
void ChoosePdf(const std::string& pdf) {
  CQtPrinterDevice::SetDefaultChooser([pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    return true;
  });
}

bool Settled(QWidget& w) {
  QRect last;
  int same = 0;
  return QTest::qWaitFor(
      [&] {
        const QRect now = w.frameGeometry();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 3;
      },
      5000);
}

}  // namespace

TEST(DropTargets, SlideShowFilledAndReorderedOverTheMaximisedFrameWithAMinimisedIndexPrint) {
  const std::string dir = testenv::TempFolder("drops");
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(dir + "/p" + std::to_string(i) + ".png");
    ASSERT_TRUE(appfix::WritePicture(files.back(), 120, 90, plat::Rgb(40 + 50 * i, 200 - 40 * i, 90)));
  }
  ChoosePdf(testenv::TempPath("drops.pdf"));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  RegisterPrinterOutputCommands();
  frame.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_TRUE(Settled(frame));
  frame.ComputerTree()->SelectPath(dir.c_str());
  CComputerList* pane = frame.ComputerList();
  CFileShellList* files_ = pane->List();
  ASSERT_EQ(files_->ItemCount(), 4);
  const auto selectOnly = [&](int item) {
    files_->selectionModel()->select(files_->model()->index(item, 0), QItemSelectionModel::ClearAndSelect);
  };

  // The index print with one picture, minimised.
  selectOnly(3);
  const CommandHandler* printIndex = FindCommandHandler("printindex");
  ASSERT_TRUE(printIndex);
  (*printIndex)(frame, 32922);
  CIndexPrint* index = CIndexPrint::Instance();
  ASSERT_TRUE(index);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(index));
  ASSERT_EQ(index->Model().images.size(), 1u);
  index->showMinimized();
  const bool x11 = QGuiApplication::platformName() == QStringLiteral("xcb");
  ASSERT_TRUE(QTest::qWaitFor([&] { return index->isMinimized() && !(x11 && index->windowHandle()->isExposed()); }, 5000));

  OnDiaShowCommand(frame);
  CDiaShowDlg* dlg = CDiaShowDlg::Instance();
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  ASSERT_TRUE(Settled(*dlg));
  if (x11 && qEnvironmentVariableIsSet("KALVERO_TEST_WM")) {
    // The click into the file list that starts every drag brings the main
    // window up: the slide show stays over it.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const QPoint middle = dlg->mapToGlobal(dlg->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QWidget* seen = WidgetAtScreenPoint(middle);
          return seen && seen->window() == dlg;
        },
        3000))
        << "the main window came over the slide show";
  }
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
  CSlideListView* slides = dlg->List();
  QWidget* into = slides->viewport();
  const auto slideRect = [&](int row) { return slides->visualRect(slides->model()->index(row, 0)); };

  // Three drops, each after the last slide: the slides in the order dropped;
  // over a slide the label shows where the drop would go.
  bool lineShown = true;
  for (int i = 0; i < 3; ++i) {
    selectOnly(i);
    QTimer::singleShot(0, [&, i] {
      MoveOver(files_->viewport(), files_->visualRect(files_->model()->index(i, 0)).center());
      const QPoint at = i == 0 ? into->rect().center() : slideRect(i - 1).center() + QPoint(10, 0);
      MoveOver(into, at);
      if (i > 0) lineShown = lineShown && ShowsInsertionLine();
      ReleaseOver(into, at);
    });
    pane->BeginDrag(i);
  }
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{files[0], files[1], files[2]}));
  EXPECT_TRUE(lineShown) << "no insertion line over the slides";
  ASSERT_EQ(slides->model()->rowCount(), 3);
  EXPECT_EQ(slides->model()->index(2, 0).data().toString(), "[3] p2");
  EXPECT_EQ(index->Model().images.size(), 1u) << "a drop went into the minimised index print";

  // The first slide dragged onto the right half of the third moves there.
  const QPoint from = slideRect(0).center();
  QTest::mousePress(into, Qt::LeftButton, {}, from);
  QTimer::singleShot(0, [&] {
    const QPoint at = slideRect(2).center() + QPoint(10, 0);
    MoveOver(into, at);
    ReleaseOver(into, at);
  });
  MoveOver(into, from + QPoint(QApplication::startDragDistance() + 5, 0));
  QTest::mouseRelease(into, Qt::LeftButton, {}, from);
  EXPECT_EQ(dlg->m_Slides, (std::vector<std::string>{files[1], files[2], files[0]}));
  ASSERT_EQ(slides->model()->rowCount(), 3);
  EXPECT_EQ(slides->model()->index(0, 0).data().toString(), "[1] p1");

  dlg->close();
  delete index;
  frame.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CQtPrinterDevice::SetDefaultChooser({});
}

// A picture of the file list dropped on the layout page lies where its drag
// picture was: centred on the drop point.
TEST(DropTargets, APictureDroppedOnTheLayoutPageLiesCentredOnTheDropPoint) {
  const std::string dir = testenv::TempFolder("layout-drop");
  const std::string file = dir + "/green.png";
  ASSERT_TRUE(appfix::WritePicture(file, 120, 90, plat::Rgb(0, 255, 0)));
  ChoosePdf(testenv::TempPath("layout-drop.pdf"));
  appfix::FrameOnFakes on;
  ASSERT_TRUE(on.Make(CAppFolders(dir + "/program", dir + "/data")));
  CMainFrame& frame = *on.frame;
  RegisterPrinterOutputCommands();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  const CommandHandler* print = FindCommandHandler("print");
  ASSERT_TRUE(print);
  (*print)(frame, 0);  // no picture in the view: the empty layout page
  CPrinterOutput* editor = CPrinterOutput::Instance();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  CPrinterOutputView* page = editor->View();
  const QPoint drop(page->width() / 2, page->height() / 2);
  const QSize picture(80, 60);
  frame.ComputerList()->OnDrop(page, page->mapToGlobal(drop), file, picture);
  ASSERT_EQ(editor->Model().Layout().Elements().size(), 1u);
  // The green picture's top left corner as painted.
  const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QPoint corner(-1, -1);
  for (int y = 0; y < shot.height() && corner.x() < 0; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == qRgb(0, 255, 0)) {
        corner = {x, y};
        break;
      }
  const QPoint expected = drop - QPoint(picture.width() / 2, picture.height() / 2);
  EXPECT_LE((corner - expected).manhattanLength(), 4) << corner.x() << "," << corner.y();
  delete editor;
  frame.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CQtPrinterDevice::SetDefaultChooser({});
}
