// The image view's widget on the offscreen platform: painting against the
// image's own pixels, centring, the wheel, drops, the import and the scan
// (SANE's "test" backend).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <random>

#include "editor/shell/RasterHelpers.h"
#include "editor/view/NewImageNames.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ViewInput.h"
#include "imagelib/ops/PixelRows.h"
#include "imagelib/ui/TwainScan.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

// The test backend keeps some memory until the process ends.
extern "C" const char* __lsan_default_suppressions() { return KALVERO_LSAN_SUPPRESSIONS "leak:libsane-test\n"; }

namespace {

struct Browse : IViewBrowse {
  std::string folder;
  std::string CurrentFolder() override { return folder; }
  void RefreshFileList() override {}
  void SelectFolder(const std::string&) override {}
};

// A 24-bit picture of random pixels saved as a BMP.
std::string NoiseBmp(const std::string& name, int w, int h, unsigned seed) {
  CDib dib(w, h, 24);
  rastel::PixelRows rows;
  EXPECT_TRUE(rastel::GetRows(dib, 24, rows));
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) rows.Row(y)[x] = uint8_t(gen());
  const std::string path = testenv::TempPath(name);
  EXPECT_TRUE(dib.SaveFile(path.c_str()));
  return path;
}

QRgb ImagePixel(const CDib& dib, int x, int y) {
  rastel::PixelRows rows;
  rastel::GetRows(dib, 24, rows);
  const uint8_t* p = rows.Row(y) + x * 3;
  return qRgb(p[2], p[1], p[0]);
}

struct WidgetFixture : ::testing::Test {
  testenv::ScriptedPrompter prompter;
  testenv::ScriptedChooser chooser;
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  Browse browse;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;

  void SetUp() override {
    services.prompter = &prompter;
    services.files = &chooser;
    services.settings = &store;
    settings.FitScreen = 0;
    settings.NiceMode = settings.HQScreen = 0;
    settings.LoadFS = 0;
    doc = std::make_unique<CChildView>(services, settings);
    browse.folder = testenv::TempFolder("widget-current");
    doc->m_pBrowse = &browse;
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(420, 320);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    ResetNewImageCounters();
  }
  void TearDown() override {
    widget.reset();
    doc.reset();
  }
  QImage Grab() { return widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Enter, then drop, as a drag does; false when the enter was refused.
  bool Drop(QMimeData* data) {
    const std::unique_ptr<QMimeData> owned(data);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &drop);
    QCoreApplication::sendPostedEvents(widget.get());
    return accepted;
  }
  void Wheel(int delta) {
    const QPointF at(50, 40);
    QWheelEvent wheel(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget->viewport(), &wheel);
  }
};

}  // namespace

TEST_F(WidgetFixture, OneToOnePaintsTheImagePixels) {
  ASSERT_EQ(doc->OpenImage(NoiseBmp("big.bmp", 700, 500, 1).c_str()), 1);
  ASSERT_EQ(doc->m_Zoom, 1.0);
  for (QPoint scroll : {QPoint(0, 0), QPoint(123, 77)}) {
    SCOPED_TRACE(scroll.x());
    widget->horizontalScrollBar()->setValue(scroll.x());
    widget->verticalScrollBar()->setValue(scroll.y());
    const QImage shot = Grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(doc->ScrollPos().x, scroll.x());
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        wrong += shot.pixel(x, y) != ImagePixel(doc->m_Dib, x + scroll.x(), y + scroll.y());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(widget->RenderedPicture(), shot);
  }
  EXPECT_TRUE(widget->horizontalScrollBar()->isVisible());
  EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(WidgetFixture, SmallImageIsCentred) {
  ASSERT_EQ(doc->OpenImage(NoiseBmp("small.bmp", 101, 60, 2).c_str()), 1);
  const QImage shot = Grab();
  const int ox = (shot.width() - 101) / 2, oy = (shot.height() - 60) / 2;
  EXPECT_EQ(doc->CentringOffset().x, ox);
  EXPECT_EQ(doc->CentringOffset().y, oy);
  for (QPoint p : {QPoint(0, 0), QPoint(100, 59), QPoint(50, 30)})
    EXPECT_EQ(shot.pixel(ox + p.x(), oy + p.y()), ImagePixel(doc->m_Dib, p.x(), p.y()));
  // The frame around it, the tile elsewhere: no image pixel outside.
  EXPECT_NE(shot.pixel(ox - 1, oy - 1), ImagePixel(doc->m_Dib, 0, 0));
  EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
  EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WidgetFixture, WheelZoomsByWholeNotches) {
  ASSERT_EQ(doc->OpenImage(NoiseBmp("wheel.bmp", 900, 700, 3).c_str()), 1);
  settings.FitScreen = 1;
  Wheel(60);
  EXPECT_EQ(doc->m_Zoom, 1.0);
  EXPECT_EQ(settings.FitScreen, 0);
  Wheel(240);
  EXPECT_DOUBLE_EQ(doc->m_Zoom, 0.8);
  Wheel(-120);
  EXPECT_DOUBLE_EQ(doc->m_Zoom, 0.88);
  // Below 1 the picture is shrunk from the image: still the right size.
  const QImage shot = Grab();
  EXPECT_EQ(doc->m_Geom.m_nRangeX, int(900 * 0.88 + 0.5));
  EXPECT_FALSE(shot.isNull());

  // The zoom commands and fit to screen.
  ASSERT_TRUE(widget->OnCommand(518));
  EXPECT_EQ(doc->m_Zoom, 2.0);
  ASSERT_TRUE(widget->OnCommand(32878));
  EXPECT_EQ(settings.FitScreen, 1);
  EXPECT_DOUBLE_EQ(doc->m_Zoom, doc->FitFactor());
  EXPECT_LT(doc->m_Zoom, 1.0);
  EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
  ASSERT_TRUE(widget->OnCommand(525));
  EXPECT_EQ(doc->m_Zoom, 9.0);
  EXPECT_EQ(settings.FitScreen, 0);
}

TEST_F(WidgetFixture, DropsOpenTheFirstFileOrNameTheImage) {
  const std::string a = NoiseBmp("a.bmp", 30, 20, 4), b = NoiseBmp("b.bmp", 40, 20, 5), c = NoiseBmp("c.bmp", 50, 20, 6);
  auto* files = new QMimeData;
  files->setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b)),
                  QUrl::fromLocalFile(QString::fromStdString(c))});
  EXPECT_TRUE(Drop(files));
  EXPECT_EQ(doc->m_Path, a);
  EXPECT_EQ(doc->m_Dib.Width(), 30);

  // A remote url is refused.
  auto* remote = new QMimeData;
  remote->setUrls({QUrl(QStringLiteral("http://127.0.0.1/x.jpg"))});
  Drop(remote);
  EXPECT_EQ(doc->m_Path, a);

  // Image data twice: New01, then (after No to the save question) New02.
  for (int i = 1; i <= 2; ++i) {
    QImage picture(16 + i, 9, QImage::Format_RGB32);
    picture.fill(qRgb(10 * i, 20, 30));
    auto* data = new QMimeData;
    data->setImageData(picture);
    prompter.answers = {plat::IDNO};
    Drop(data);
    EXPECT_EQ(doc->m_Path, browse.folder + (i == 1 ? "/New01.jpg" : "/New02.jpg"));
    ASSERT_EQ(doc->m_Dib.Width(), 16 + i);
    EXPECT_EQ(ImagePixel(doc->m_Dib, 3, 3), qRgb(10 * i, 20, 30));
    EXPECT_TRUE(doc->m_Modified);
  }
  EXPECT_EQ(prompter.asked.size(), 2u);  // a delivered image counts as modified

  // A drag of the view's own is refused.
  widget->m_bDragging = true;
  auto* self = new QMimeData;
  self->setUrls({QUrl::fromLocalFile(QString::fromStdString(b))});
  EXPECT_FALSE(Drop(self));
  EXPECT_EQ(doc->m_Path, browse.folder + "/New02.jpg");
  widget->m_bDragging = false;

  // The import through the command: New03.
  KALVERO_REQUIRE_TOOL(testenv::tools::kMagick);
  const std::string tga = testenv::TempPath("drop.tga");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "12x7", "xc:#102030", tga}), 0);
  chooser.files = {{tga}};
  ASSERT_TRUE(widget->OnCommand(568));
  EXPECT_EQ(doc->m_Path, browse.folder + "/New03.jpg");
  EXPECT_EQ(doc->m_Dib.Width(), 12);
}

TEST_F(WidgetFixture, ScanIsNamedScan01) {
  bool pinned = false;
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/sane/", "/usr/lib/aarch64-linux-gnu/sane/", "/usr/lib/sane/"})
    pinned = pinned || dlopen((std::string(dir) + "libsane-test.so.1").c_str(), RTLD_NOW | RTLD_NODELETE);
  if (!pinned) KALVERO_SKIP_MISSING("SANE test backend");
  const std::string dir = testenv::TempFolder("sane-view");
  testenv::WriteBytes(dir + "/dll.conf", {'t', 'e', 's', 't', '\n'});
  const std::string conf = "number_of_devices 1\nresolution 20\n";
  testenv::WriteBytes(dir + "/test.conf", std::vector<uint8_t>(conf.begin(), conf.end()));
  const testenv::ScopedEnv saneConfig("SANE_CONFIG_DIR", dir.c_str());

  ASSERT_EQ(doc->OpenImage(NoiseBmp("before-scan.bmp", 30, 20, 7).c_str()), 1);
  doc->m_Modified = true;
  // Cancel in the save question: no scan.
  int scans = 0;
  widget->scanner = [&scans] {
    ++scans;
    CTwainScan twain;
    twain.SetChooser([](plat::HWnd, const std::vector<std::string>& devices) { return devices.empty() ? -1 : 0; });
    return twain.Scan(nullptr, "Kalvero");
  };
  prompter.answers = {plat::IDCANCEL};
  EXPECT_EQ(widget->OnScan(), 0);
  EXPECT_EQ(scans, 0);
  prompter.answers = {plat::IDNO};
  ASSERT_EQ(widget->OnScan(), 1);
  EXPECT_EQ(doc->m_Path, browse.folder + "/Scan01.jpg");
  EXPECT_EQ(doc->m_Dib.Bits(), 24);
  EXPECT_GT(doc->m_Dib.Width(), 0);
  EXPECT_TRUE(doc->m_Modified);
}

TEST_F(WidgetFixture, OverlayComesAfterThePicture) {
  struct Cross : IViewOverlay {
    void PaintOverlay(QPainter& p, const QRect&) override { p.fillRect(QRect(0, 0, 5, 5), Qt::magenta); }
  } cross;
  ASSERT_EQ(doc->OpenImage(NoiseBmp("overlay.bmp", 600, 400, 8).c_str()), 1);
  widget->SetOverlay(&cross);
  const QImage shot = Grab();
  EXPECT_EQ(shot.pixel(2, 2), QColor(Qt::magenta).rgb());
  EXPECT_EQ(widget->RenderedPicture().pixel(2, 2), ImagePixel(doc->m_Dib, 2, 2));
  widget->SetOverlay(nullptr);
}

#include "editor/shell/AppFolders.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/view/ui/HelpView.h"

// The program's main frame on a settings store of its own, shown.
struct ViewInFrame : ::testing::Test {
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CServices services;
  CProgramSettings settings;
  std::unique_ptr<CMainFrame> made;

  void SetUp() override {
    services.settings = &store;
    services.prompter = &prompter;
    made = std::make_unique<CMainFrame>(services, settings);
    ASSERT_TRUE(made->Create(CAppFolders("/nonexistent", testenv::TempFolder("view-frame"))));
    made->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(made.get()));
  }
};

TEST_F(ViewInFrame, FrameShowsTheDocumentThroughTheWidget) {
  CMainFrame& frame = *made;
  auto* widget = qobject_cast<CChildViewWidget*>(frame.ViewWidget());
  ASSERT_NE(widget, nullptr);
  CChildView* view = frame.ActiveView();
  ASSERT_EQ(&widget->Document(), view);
  ASSERT_EQ(view->OpenImage(NoiseBmp("frame.bmp", 64, 48, 9).c_str()), 1);
  // Centred at 1:1, so the middle of the image is in the middle of the view.
  const QImage shot = widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const plat::Point o = view->CentringOffset();
  EXPECT_EQ(shot.pixel(o.x + 32, o.y + 24), ImagePixel(view->m_Dib, 32, 24));
  // Clear screen through the frame's command hides the auxiliary pane.
  frame.HelpView()->show();
  frame.OnCommand(32963);
  EXPECT_FALSE(view->HasImage());
  EXPECT_TRUE(frame.HelpView()->isHidden());
  frame.close();
}

// Ctrl on an item of the Undo button's history shows the picture of that
// step in the auxiliary pane and undoes nothing; without Ctrl it undoes.
TEST_F(ViewInFrame, CtrlOnAnUndoHistoryItemShowsThatStepInTheAuxiliaryPane) {
  CMainFrame& frame = *made;
  CChildView* view = frame.ActiveView();
  // Red on the left, blue on the right.
  CDib picture(64, 48, 24);
  rastel::PixelRows rows;
  ASSERT_TRUE(rastel::GetRows(picture, 24, rows));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = rows.Row(y) + x * 3;  // blue, green, red
      p[0] = x < 32 ? 0 : 255;
      p[1] = 0;
      p[2] = x < 32 ? 255 : 0;
    }
  const std::string file = testenv::TempPath("history.bmp");
  ASSERT_TRUE(picture.SaveFile(file.c_str()));
  ASSERT_EQ(view->OpenImage(file.c_str()), 1);
  const QRgb left = qRgb(255, 0, 0), right = qRgb(0, 0, 255);
  frame.OnCommand(32942);  // Flip horizontally
  ASSERT_EQ(ImagePixel(view->m_Image, 0, 10), right);
  auto* undo = frame.findChild<QToolButton*>(QStringLiteral("Button32881"));
  ASSERT_NE(undo, nullptr);
  QMenu* history = undo->menu();
  const auto clickFirst = [&](Qt::KeyboardModifiers mods) {
    history->popup(undo->mapToGlobal(QPoint(0, undo->height())));
    if (!QTest::qWaitFor([&] { return history->isVisible(); })) return false;
    const QList<QAction*> items = history->actions();
    if (items.isEmpty()) return false;
    QTest::mouseClick(history, Qt::LeftButton, mods, history->actionGeometry(items.front()).center());
    return QTest::qWaitFor([&] { return !history->isVisible(); });
  };
  CHelpView* pane = frame.HelpView();
  pane->hide();
  ASSERT_TRUE(clickFirst(Qt::ControlModifier));
  EXPECT_EQ(view->m_Undo.UndoCount(), 1) << "undone";
  EXPECT_EQ(ImagePixel(view->m_Image, 0, 10), right);
  ASSERT_TRUE(pane->isVisible());
  pane->WaitForRenders();
  QApplication::processEvents();
  // The step's picture, as it was before the flip, in the pane as shown.
  const QImage shot = pane->widget()->grab().toImage();
  const QSize shown = pane->Picture().size();
  ASSERT_FALSE(shown.isEmpty());
  const QPoint middle(shot.width() / 2, shot.height() / 2);
  const auto near = [](QRgb a, QRgb b) {  // the fitting's 12-bit weights
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
  };
  EXPECT_TRUE(near(shot.pixel(middle - QPoint(shown.width() / 4, 0)), left));
  EXPECT_TRUE(near(shot.pixel(middle + QPoint(shown.width() / 4, 0)), right));
  ASSERT_TRUE(clickFirst(Qt::NoModifier));
  EXPECT_EQ(view->m_Undo.UndoCount(), 0);
  EXPECT_EQ(ImagePixel(view->m_Image, 0, 10), left);
  frame.close();
}

TEST_F(WidgetFixture, ExactSizeNeedsTheScreenAndFitsOnIt) {
  struct PrintSize : IPrintSizeDialog {
    double w = 0, h = 0;
    bool Run(CDib&, double* widthCm, double* heightCm) override {
      *widthCm = w;
      *heightCm = h;
      return true;
    }
  } print;
  struct FullScreen : IFullScreenImage {
    CProgramSettings* settings = nullptr;
    int shown = 0, zoomWhileShown = -1, width = 0;
    void Show(CDib& image) override {
      shown += image.Adr() != nullptr;
      width = image.Width();
      zoomWhileShown = settings->ZoomFullScreen;
    }
  } full;
  full.settings = &settings;
  SetDesktopSizeSource([] { return plat::Size{1280, 1024}; });
  widget->printSize = &print;
  widget->fullScreen = &full;
  ASSERT_EQ(doc->OpenImage(NoiseBmp("exact.bmp", 200, 100, 10).c_str()), 1);
  settings.ZoomFullScreen = 1;
  settings.ScreenXmm = 300;
  settings.ScreenYmm = 0;
  widget->OnExactSize();  // no screen size: nothing
  EXPECT_EQ(full.shown, 0);
  settings.ScreenYmm = 200;
  print.w = 30.1;
  print.h = 15;
  widget->OnExactSize();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Image does not fit on screen");
  EXPECT_EQ(full.shown, 0);
  print.w = 30.0;
  ASSERT_TRUE(widget->OnCommand(33243));
  EXPECT_EQ(full.shown, 1);
  EXPECT_EQ(full.zoomWhileShown, 0);
  EXPECT_EQ(full.width, 1280);  // 30 of 30 cm: the desktop's whole width
  EXPECT_EQ(settings.ZoomFullScreen, 1);
  SetDesktopSizeSource(nullptr);
}

// The middle button: below 100 % a magnifier of the pixels under the
// cursor at twice their size, following the mouse; at 200 % with the image
// larger than the view an overview whose release point is scrolled into
// the middle of the view.
TEST_F(WidgetFixture, MiddleButtonShowsMagnifierOrOverview) {
  ASSERT_EQ(doc->OpenImage(NoiseBmp("glass.bmp", 700, 500, 5).c_str()), 1);
  QWidget* vp = widget->viewport();
  doc->SetZoom(0.5);
  widget->Relayout();
  ASSERT_TRUE(doc->m_Geom.m_bFits);
  const auto checkMagnifier = [&](QPoint at) {
    plat::Point p{at.x(), at.y()};
    doc->ScreenToImage(p);
    QWidget* glass = widget->Input().GlassWindow();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->windowTitle(), QString::asprintf("%d, %d", p.x, p.y));
    auto* area = static_cast<QAbstractScrollArea*>(glass)->viewport();
    QApplication::processEvents();
    const QImage shot = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int wrong = 0, checked = 0;
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3) {
        const int ix = p.x - 60 + x / 2, iy = p.y - 60 + y / 2;
        const QRgb want = ix >= 0 && iy >= 0 && ix < 700 && iy < 500 ? ImagePixel(doc->m_Dib, ix, iy) : qRgb(0, 0, 0);
        wrong += shot.pixel(x, y) != want;
        ++checked;
      }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
  };
  const QPoint start = QRect(QPoint(), vp->size()).center();
  QTest::mousePress(vp, Qt::MiddleButton, {}, start);
  checkMagnifier(start);
  // Near the image's corner the part outside is black.
  const QPoint corner(doc->CentringOffset().x + 10, doc->CentringOffset().y + 8);
  QTest::mouseMove(vp, corner);
  checkMagnifier(corner);
  QTest::mouseRelease(vp, Qt::MiddleButton, {}, corner);
  EXPECT_EQ(widget->Input().GlassWindow(), nullptr);

  doc->SetZoom(2.0);
  widget->Relayout();
  ASSERT_FALSE(doc->m_Geom.m_bFits);
  QTest::mousePress(vp, Qt::MiddleButton, {}, start);
  QWidget* overview = widget->Input().GlassWindow();
  ASSERT_NE(overview, nullptr);
  const QPoint global = vp->mapToGlobal(start);
  EXPECT_EQ(overview->windowTitle(), QString::asprintf("%d, %d", global.x(), global.y()));
  auto* area = static_cast<QAbstractScrollArea*>(overview)->viewport();
  // The whole image, fitted into 320 x 320.
  EXPECT_EQ(area->width(), 320);
  EXPECT_NEAR(area->height(), 500 * 320 / 700, 1);
  // Released over a point of the overview: that point comes to the middle.
  const QPoint release = start + QPoint(60, -40);
  const QPoint q = area->mapFromGlobal(vp->mapToGlobal(release));
  const int ow = area->width(), oh = area->height();
  const int px = q.x() * 700 / ow, py = q.y() * 500 / oh;
  QTest::mouseMove(vp, release);
  EXPECT_EQ(overview->windowTitle(), QString::asprintf("%d, %d", px, py));
  QTest::mouseRelease(vp, Qt::MiddleButton, {}, release);
  EXPECT_EQ(widget->Input().GlassWindow(), nullptr);
  const QImage view = Grab();
  const plat::Point scroll = doc->ScrollPos();
  EXPECT_EQ(scroll.x, px * 2 - view.width() / 2);
  EXPECT_EQ(scroll.y, py * 2 - view.height() / 2);
  EXPECT_EQ(view.pixel(view.width() / 2, view.height() / 2), ImagePixel(doc->m_Dib, px, py));
}
