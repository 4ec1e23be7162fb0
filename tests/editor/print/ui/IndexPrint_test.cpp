#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/print/ui/IndexPreview.h"
#include "editor/print/ui/IndexPrint.h"
#include "editor/print/ui/PrinterOutputCommands.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/WidgetAtPoint.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "tests/editor/print/ui/PdfPages.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string Picture(const std::string& name, uint8_t grey) {
  const std::string path = testenv::TempPath(name);
  CDib dib;
  dib.Create(60, 40, 24, nullptr);
  std::fill(dib.Adr(), dib.Adr() + dib.BPL() * 40, grey);
  EXPECT_EQ(dib.SaveFile(path.c_str()), 1);
  return path;
}

struct Env {
  Env() : folders(testenv::TempFolder("iprog"), testenv::TempFolder("idata")) {
    services.prompter = &prompter;
    services.settings = &store;
    CQtPrinterDevice::SetDefaultChooser([this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(QString::fromStdString(pdf));
      p.setResolution(300);
      p.setPageSize(QPageSize(QPageSize::A4));
      p.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
      return true;
    });
  }
  ~Env() {
    delete CIndexPrint::Instance();
    CQtPrinterDevice::SetDefaultChooser({});
    pdftest::RemovePdfs(pdf);
  }
  std::string pdf = testenv::TempPath("index.pdf");
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CServices services;
  CAppFolders folders;
  CProgramSettings program;
  WindowBroadcast broadcast;
};

bool Inside(const QRect& outer, const QRect& r) { return outer.contains(r.topLeft()) && outer.contains(r.bottomRight()); }

pdftest::Page PageOf(const QImage& shot) {
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB888);
  pdftest::Page page;
  page.w = rgb.width(), page.h = rgb.height();
  for (int y = 0; y < page.h; ++y) page.px.insert(page.px.end(), rgb.constScanLine(y), rgb.constScanLine(y) + page.w * 3);
  return page;
}

// The picture of colour rgb on a page, its width and height as shares of
// the width of the cell frame around it (found along the picture's middle
// row); zero when the colour is not there.
struct InCell {
  double w = 0, h = 0;
};
InCell MeasureInCell(const pdftest::Page& p, uint32_t rgb) {
  int l = p.w, t = p.h, r = -1, b = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.Near(x, y, int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), 60))
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  if (r < 0) return {};
  auto frame = [&](int x, int y) {
    const uint8_t* px = p.At(x, y);
    return std::max({px[0], px[1], px[2]}) < 160;
  };
  const int y = (t + b) / 2;
  int left = l - 1, right = r + 1;
  while (left > 0 && !frame(left, y)) --left;
  while (right < p.w - 1 && !frame(right, y)) ++right;
  const double cell = right - left;
  return {(r - l + 1) / cell, (b - t + 1) / cell};
}

}  // namespace

TEST(IndexPrint, PagesHeadlinesAndNamesToPdf) {
  KALVERO_REQUIRE_TOOL("pdfinfo", "pdftotext");
  Env env;
  env.program.SinglePrint = 0;
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, &env.broadcast, nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(CIndexPrint::Instance(), f);
  EXPECT_FALSE(f->Action(CIndexPrintModel::ID_PRINT)->isEnabled()) << "no images";
  f->AddImages({Picture("harbour.bmp", 40), Picture("meadow.bmp", 120), testenv::TempPath("clip.MPG"),
                Picture("summit.bmp", 200)});
  ASSERT_EQ(f->Model().images.size(), 3u) << "a video is never added";
  EXPECT_TRUE(f->Action(CIndexPrintModel::ID_PRINT)->isEnabled());
  // One column: one picture a page.
  f->Model().columns = 1;
  f->Relayout();
  EXPECT_EQ(f->CurrentLayout().pages, 3);
  EXPECT_EQ(f->windowTitle().toStdString(), "Print index   1 Columns, 1 Rows, 3 Pages, 3 Images");
  f->Model().headlines = {"Spring walk", "Second sheet"};
  ASSERT_EQ(f->Print(), CIndexPrint::kDone);
  EXPECT_EQ(pdftest::Pages(env.pdf), 3);
  const std::string text = pdftest::PdfText(env.pdf);
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  ASSERT_GE(pages.size(), 3u);
  EXPECT_NE(pages[0].find("Spring walk"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("harbour.bmp"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Second sheet"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("meadow.bmp"), std::string::npos) << pages[1];
  EXPECT_NE(pages[2].find("summit.bmp"), std::string::npos) << pages[2];
  EXPECT_EQ(pages[2].find("Spring"), std::string::npos) << "no headline for page 3";
  EXPECT_NE(pages[2].find("3"), std::string::npos) << "page number";

  // New thumbnails: fetched again.
  f->Model().images[0].thumbnail.reset();
  env.broadcast.PostToAll(WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs));
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->Model().images[0].thumbnail);

  // Cancel after the first picture: no output and no message.
  fs::remove(env.pdf);
  env.prompter.asked.clear();
  f->afterPicture = [&] { f->findChild<ProgressDialog*>()->CancelButton()->click(); };
  EXPECT_EQ(f->Print(), CIndexPrint::kCancelled);
  EXPECT_TRUE(env.prompter.asked.empty()) << env.prompter.asked[0].text;
  EXPECT_FALSE(fs::exists(env.pdf));

  // Closing keeps the options.
  f->Model().columns = 4;
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CIndexPrint::Instance(), nullptr);
  EXPECT_EQ(env.store.GetInt("Options", "IndexXNum", 0), 4);
}

// Each picture takes the same share of its cell on paper as in the
// preview: small ones (smaller than a thumbnail) as well as large ones,
// landscape and portrait.
TEST(IndexPrint, PaperShowsThePicturesAsThePreviewDoes) {
  KALVERO_REQUIRE_TOOL("pdftoppm");
  Env env;
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, &env.broadcast, nullptr);
  ASSERT_TRUE(f);
  const struct {
    const char* name;
    int w, h;
    uint32_t rgb;
  } pictures[] = {{"small.bmp", 100, 68, 0xFF0000}, {"tall.bmp", 68, 100, 0x0000FF}, {"large.bmp", 480, 320, 0x00C000}};
  std::vector<std::string> files;
  for (const auto& pic : pictures) files.push_back(pdftest::Solid(pic.name, pic.w, pic.h, pic.rgb));
  f->AddImages(files);
  f->Model().columns = 3;
  f->Model().names = 0;
  f->Model().border = 1;
  f->Relayout();
  const pdftest::Page screen = PageOf(f->Preview()->grab().toImage());
  ASSERT_EQ(f->Print(), CIndexPrint::kDone);
  pdftest::Page paper;
  ASSERT_TRUE(pdftest::Rasterise(env.pdf, 1, 150, &paper));
  for (const auto& pic : pictures) {
    const InCell shown = MeasureInCell(screen, pic.rgb), printed = MeasureInCell(paper, pic.rgb);
    ASSERT_GT(shown.w, 0) << pic.name << " is not in the preview";
    ASSERT_GT(printed.w, 0) << pic.name << " is not on the paper";
    EXPECT_NEAR(printed.w, shown.w, 0.03) << pic.name;
    EXPECT_NEAR(printed.h, shown.h, 0.03) << pic.name;
    // Fitted into the square of the cell, as large as it goes.
    EXPECT_GT(std::max(printed.w, printed.h), 0.95) << pic.name;
  }
}

// What a cell shows: the box around the green picture and whatever is not
// white along it (bars), and per point of a 16 x 16 grid over that box
// whether it is dark (0), green (1) or else (2).
struct CellPixels {
  int w = 0, h = 0;
  std::vector<int> grid;
};
CellPixels NonWhite(const pdftest::Page& p) {
  int l = p.w, t = p.h, r = -1, b = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.Near(x, y, 0, 0xC0, 0, 60)) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  CellPixels c;
  if (r < 0) return c;
  // A row or column mostly not white next to the box belongs to it.
  const auto inked = [&](int x0, int y0, int x1, int y1) {
    int n = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x, ++all) n += !p.Near(x, y, 255, 255, 255, 40);
    return 2 * n > all;
  };
  while (t > 0 && inked(l, t - 1, r, t - 1)) --t;
  while (b < p.h - 1 && inked(l, b + 1, r, b + 1)) ++b;
  while (l > 0 && inked(l - 1, t, l - 1, b)) --l;
  while (r < p.w - 1 && inked(r + 1, t, r + 1, b)) ++r;
  c.w = r - l + 1, c.h = b - t + 1;
  for (int gy = 0; gy < 16; ++gy)
    for (int gx = 0; gx < 16; ++gx) {
      const int x = l + (2 * gx + 1) * c.w / 32, y = t + (2 * gy + 1) * c.h / 32;
      c.grid.push_back(p.Near(x, y, 0, 0, 0, 60) ? 0 : p.Near(x, y, 0, 0xC0, 0, 60) ? 1 : 2);
    }
  return c;
}

// A wide picture whose EXIF thumbnail (what the file list's cache gives)
// is letter-boxed: the preview shows the picture as the paper prints it,
// without the thumbnail's black bars.
TEST(IndexPrint, PreviewOfALetterBoxedThumbnailShowsWhatThePaperPrints) {
  KALVERO_REQUIRE_TOOL("pdftoppm", testenv::tools::kMagick, testenv::tools::kExiftool);
  Env env;
  const std::string pic = testenv::TempPath("wide.jpg"), thumb = testenv::TempPath("wide-thumb.jpg");
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "1600x900", "xc:#00C000", "-quality", "95", pic}), 0);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kMagick, "-size", "160x90", "xc:#00C000", "-background", "black",
                              "-gravity", "center", "-extent", "160x120", "-quality", "95", thumb}),
            0);
  ASSERT_EQ(testenv::RunTool({testenv::tools::kExiftool, "-q", "-overwrite_original", "-ThumbnailImage<=" + thumb, pic}), 0);
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, &env.broadcast, nullptr);
  ASSERT_TRUE(f);
  f->thumbs = [](const std::string& path) -> std::unique_ptr<CDib> {
    CExif exif;
    return exif.Read(path.c_str()) && exif.HasExif() ? exif.ReadThumb() : nullptr;
  };
  f->AddImages({pic});
  ASSERT_EQ(f->Model().images.size(), 1u);
  ASSERT_EQ(f->Model().images[0].thumbnail->Lines(), 120) << "the EXIF thumbnail";
  f->Model().columns = 3;
  f->Model().names = 0;
  f->Model().border = 0;
  f->Relayout();
  const CellPixels shown = NonWhite(PageOf(f->Preview()->grab().toImage()));
  ASSERT_EQ(f->Print(), CIndexPrint::kDone);
  pdftest::Page paper;
  ASSERT_TRUE(pdftest::Rasterise(env.pdf, 1, 150, &paper));
  const CellPixels printed = NonWhite(paper);
  ASSERT_GT(shown.w, 0);
  ASSERT_GT(printed.w, 0);
  EXPECT_NEAR(double(shown.h) / shown.w, double(printed.h) / printed.w, 0.03);
  EXPECT_NEAR(double(printed.h) / printed.w, 900.0 / 1600, 0.02);
  int differ = 0;
  for (size_t i = 0; i < printed.grid.size(); ++i) differ += shown.grid[i] != printed.grid[i];
  EXPECT_EQ(differ, 0) << "preview points other than on paper";
  EXPECT_EQ(std::count(shown.grid.begin(), shown.grid.end(), 0), 0) << "black bars in the preview";
}

// The window on the screen: placed over the view, inside the screen's
// available area, its toolbar whole; and File/Print index filled with the
// files selected in the file list. The ctest entry IndexPrintScreen.On1600x900
// runs these on a 1600 x 900 offscreen screen.

TEST(IndexPrintScreen, FitTable) {
  const QRect screen(0, 0, 1600, 900);
  const QMargins frame(1, 24, 1, 1);
  struct Case {
    const char* what;
    QRect over;
    QSize toolbar;
    QRect screen;
  } cases[] = {
      {"a view in the middle of the screen", QRect(320, 110, 1270, 760), QSize(1280, 30), screen},
      {"a view reaching below the screen", QRect(300, 400, 1200, 900), QSize(1280, 30), screen},
      {"a view left of the screen's edge", QRect(-200, 50, 900, 700), QSize(600, 30), screen},
      {"no view window", QRect(), QSize(1280, 30), screen},
      {"a toolbar wider than the screen", QRect(0, 0, 1000, 700), QSize(2000, 30), QRect(0, 0, 1024, 768)},
      {"a screen with a panel", QRect(100, 100, 1400, 780), QSize(1280, 30), QRect(0, 32, 1600, 868)},
      {"a toolbar wider than the room right of the panes", QRect(778, 90, 822, 790), QSize(1376, 30), screen},
  };
  for (const Case& c : cases) {
    const CIndexPrint::Fit f = CIndexPrint::FitOnScreen(c.over, c.screen, frame, c.toolbar, 16, 210, 297);
    const QRect room = c.screen.marginsRemoved(frame);
    EXPECT_TRUE(Inside(room, f.client)) << c.what;
    const QRect area = c.over.isValid() ? c.over.intersected(room) : room;
    // Beside the panes left of the view, never over them.
    const int beside = c.over.isValid() ? room.right() + 1 - area.left() : room.width();
    EXPECT_EQ(f.client.width(), std::max(f.preview.width() + 16, std::min(c.toolbar.width(), beside))) << c.what;
    if (c.over.isValid()) {
      EXPECT_GE(f.client.left(), area.left()) << c.what << ": over the panes";
    }
    EXPECT_EQ(f.client.height(), f.preview.height() + 30) << c.what;
    EXPECT_NEAR(double(f.preview.width()) / f.preview.height(), 210.0 / 297, 0.01) << c.what;
    EXPECT_GE(f.preview.height(), area.height() - 30 - 1) << c.what << ": the page fills the height";
    EXPECT_LE(f.preview.height(), area.height() - 30) << c.what;
  }
  // Landscape in a low view: the width decides.
  const CIndexPrint::Fit wide = CIndexPrint::FitOnScreen(QRect(100, 100, 500, 700), screen, frame, QSize(300, 30), 16, 297, 210);
  EXPECT_EQ(wide.preview.width(), 500 - 16);
}

TEST(IndexPrintScreen, OpensOnTheScreenWithItsToolbarWhole) {
  Env env;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect avail = screen->availableGeometry();
  // A view window like the main frame's on this screen: right of the
  // folder and file panes, down to the status bar.
  QWidget view;
  view.setGeometry(avail.left() + avail.width() / 5, avail.top() + 100, avail.width() * 4 / 5, avail.height() - 130);
  view.show();
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, nullptr, &view);
  ASSERT_TRUE(f);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Inside(avail, f->frameGeometry()))
      << "window " << f->frameGeometry().x() << "," << f->frameGeometry().y() << " " << f->frameGeometry().width()
      << "x" << f->frameGeometry().height() << " on " << avail.width() << "x" << avail.height();
  // Its frame, title bar included, on the view, not over what lies above it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f->frameGeometry().top() >= view.geometry().top(); }, 3000))
      << "the title bar at " << f->frameGeometry().top() << ", the view at " << view.geometry().top();
  auto* bar = f->findChild<QToolBar*>();
  ASSERT_TRUE(bar);
  // Whole where it fits right of the view's left edge.
  if (bar->sizeHint().width() <= avail.right() + 1 - view.geometry().left() - 20) {
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* w = bar->widgetForAction(a);
      ASSERT_TRUE(w) << a->text().toStdString();
      EXPECT_TRUE(w->isVisible()) << a->text().toStdString() << " is behind the overflow arrow";
      EXPECT_TRUE(bar->rect().contains(w->geometry())) << a->text().toStdString();
    }
    for (auto* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
      EXPECT_FALSE(b->isVisible()) << "the overflow arrow shows";
  }
  // The page fills the window's height below the toolbar.
  const QRect page(f->Preview()->mapTo(f, QPoint(0, 0)), f->Preview()->size());
  EXPECT_EQ(page.top(), bar->geometry().bottom() + 1);
  EXPECT_EQ(page.bottom(), f->rect().bottom());
}

TEST(IndexPrintScreen, FilePrintIndexTakesTheSelectedFiles) {
  Env env;
  const std::vector<std::string> files{Picture("sel1.bmp", 90), Picture("sel2.bmp", 90), Picture("sel3.bmp", 90)};
  std::vector<std::string> selected = files;
  SetSelectedImagesSource([&](CToolFrame&) { return selected; });
  // Created on the test's folders: the printer setup goes to its data folder.
  CMainFrame frame(env.services, env.program);
  ASSERT_TRUE(frame.Create(env.folders));
  RegisterPrinterOutputCommands();
  const CommandHandler* run = FindCommandHandler("printindex");
  ASSERT_TRUE(run);
  (*run)(frame, 32922);
  CIndexPrint* f = CIndexPrint::Instance();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Model().images.size(), 3u);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(f->Model().images[i].path, files[i]);
  const std::string caption = f->windowTitle().toStdString();
  EXPECT_EQ(caption.substr(caption.size() - 10), ", 3 Images") << caption;
  // A second command while it is open changes nothing.
  selected = {Picture("sel4.bmp", 90)};
  (*run)(frame, 32922);
  EXPECT_EQ(f->Model().images.size(), 3u);
  delete f;
  // Nothing selected: an empty sheet.
  selected.clear();
  (*run)(frame, 32922);
  ASSERT_TRUE(CIndexPrint::Instance());
  EXPECT_TRUE(CIndexPrint::Instance()->Model().images.empty());
  SetSelectedImagesSource({});
}

// File/Print index with exactly one picture selected in the file list: the
// sheet holds that picture, with its thumbnail.
TEST(IndexPrintScreen, FilePrintIndexTakesTheOneFileSelectedInTheList) {
  Env env;
  const std::string dir = testenv::TempFolder("onesel");
  std::vector<std::string> files;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    files.push_back(dir + "/" + name);
    fs::rename(Picture(name, 90), files.back());
  }
  auto frame = std::make_unique<CMainFrame>(env.services, env.program);
  ASSERT_TRUE(frame->Create(env.folders));
  RegisterPrinterOutputCommands();
  CFileShellList* list = frame->ComputerList()->List();
  list->DisplayFolder(dir.c_str());
  ASSERT_EQ(list->ItemCount(), 3);
  std::string chosen;
  ASSERT_TRUE(list->GetItemPath(chosen, 1));
  list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  const CommandHandler* run = FindCommandHandler("printindex");
  ASSERT_TRUE(run);
  (*run)(*frame, 32922);
  CIndexPrint* f = CIndexPrint::Instance();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Model().images.size(), 1u);
  EXPECT_EQ(f->Model().images[0].path, chosen);
  EXPECT_TRUE(f->Model().images[0].thumbnail);
  const std::string caption = f->windowTitle().toStdString();
  EXPECT_EQ(caption.substr(caption.size() - 10), ", 1 Images") << caption;
  EXPECT_TRUE(f->Action(CIndexPrintModel::ID_PRINT)->isEnabled());
  delete f;
  frame->close();
}

// The window's frame lies on the screen; under a window manager the frame,
// title bar included, starts at the view's top-left corner: nothing of it
// over the bars above the view. CI runs this under openbox as well.
TEST(IndexPrintScreen, ClientAreaOverTheViewWhenFramed) {
  Env env;
  const bool framed =
      QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM");
  const auto settled = [framed](QWidget& w) {
    QRect last;
    int same = 0;
    return QTest::qWaitFor(
        [&] {
          const QRect now = w.frameGeometry();
          same = now == last && (!framed || now != w.geometry()) ? same + 1 : 0;
          last = now;
          return same >= 3;
        },
        5000);
  };
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget view;
  view.setGeometry(avail.left() + avail.width() / 5, avail.top() + 100, avail.width() * 3 / 5, avail.height() - 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(settled(view));
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, nullptr, &view);
  ASSERT_TRUE(f);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  ASSERT_TRUE(settled(*f));
  const QRect client = f->geometry(), frame = f->frameGeometry();
  EXPECT_TRUE(Inside(avail, frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  if (!framed) return;  // no frame to leave room for
  const QPoint corner = view.mapToGlobal(QPoint(0, 0));
  const std::string where = "client area at " + std::to_string(client.x()) + "," + std::to_string(client.y()) +
                            ", the view at " + std::to_string(corner.x()) + "," + std::to_string(corner.y()) +
                            ", frame at " + std::to_string(frame.x()) + "," + std::to_string(frame.y());
  EXPECT_NEAR(frame.top(), corner.y(), 1) << where;
  // Moved left only as far as its whole toolbar needs to stay on the screen.
  if (frame.right() < avail.right() - 1) EXPECT_NEAR(frame.left(), corner.x(), 1) << where;
  else EXPECT_LE(frame.left(), corner.x()) << where;
}

// The index print stays above the window it was opened from when that
// window is clicked (where a window manager stacks them), also after it was
// minimised and brought back, and Escape closes it.
TEST(IndexPrintScreen, KeptAboveItsOwnerAndClosedByEscape) {
  Env env;
  QWidget owner;
  owner.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 40, -20, -20));
  auto* view = new QWidget(&owner);
  view->setGeometry(owner.width() / 3, 0, owner.width() * 2 / 3, owner.height());
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  CIndexPrint* f = CIndexPrint::Open(env.services, env.folders, env.program, nullptr, view);
  ASSERT_TRUE(f);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && qEnvironmentVariableIsSet("KALVERO_TEST_WM")) {
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    const QPoint inside = f->geometry().center();
    const auto onTop = [&] {
      QWidget* seen = WidgetAtScreenPoint(inside);
      return seen && seen->window() == f;
    };
    EXPECT_TRUE(QTest::qWaitFor(onTop, 3000)) << "the owner came over it";
    // Minimised, it follows the window manager (openbox takes its owner
    // along); brought back, it lies over its owner again.
    f->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->isMinimized(); }, 3000));
    // Where the window manager takes the owner along, it has gone too; the
    // user brings the owner back (its task-bar entry), which restores the
    // windows transient for it.
    (void)QTest::qWaitFor([&] { return owner.isMinimized() || !owner.windowHandle()->isExposed(); }, 1000);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(owner.winId())});
    EXPECT_TRUE(QTest::qWaitFor(onTop, 5000)) << "it came back under its owner";
  }
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QTest::keyClick(f, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CIndexPrint::Instance(), nullptr);
}
