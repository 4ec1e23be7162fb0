// The image view's kept picture on the offscreen platform: a repaint of a
// part shows what the whole repaint shows, changed pixels reach the screen
// through every refresh path, and the mask overlay is drawn at screen
// resolution over the zoomed picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <random>

#include "editor/view/MaskFigureList.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ReducedJpeg.h"
#include "imagelib/ops/PixelRows.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

void Noise(CDib& dib, int w, int h, unsigned seed) {
  ASSERT_TRUE(dib.Create(w, h, 24));
  rastel::PixelRows rows;
  ASSERT_TRUE(rastel::GetRows(dib, 24, rows));
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) rows.Row(y)[x] = uint8_t(gen());
}

void SetPixel(CDib& dib, int x, int y, uint8_t v) {
  rastel::PixelRows rows;
  ASSERT_TRUE(rastel::GetRows(dib, 24, rows));
  std::fill_n(rows.Row(y) + x * 3, 3, v);
}

int Differing(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

struct PictureFixture : ::testing::Test {
  testenv::RecordingStore store;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<CChildViewWidget> widget;

  void SetUp() override {
    services.settings = &store;
    settings.FitScreen = 0;
    settings.NiceMode = settings.HQScreen = 0;
    doc = std::make_unique<CChildView>(services, settings);
    Noise(doc->m_Image, 1000, 800, 3);
    widget = std::make_unique<CChildViewWidget>(*doc, nullptr);
    widget->resize(420, 320);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->Relayout();
    doc->RefreshOrFit();
  }
  void Zoom(double z, plat::Point scroll = {0, 0}) {
    doc->SetMousePos({-1, -1});  // outside: the scroll position stays
    doc->SetZoom(z);
    doc->SetScrollPos(scroll);
    widget->Relayout();
    ASSERT_DOUBLE_EQ(doc->m_Zoom, z);
  }
  QImage Grab() { return widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRect Port() const { return widget->viewport()->rect(); }
};

}  // namespace

// At every zoom the parts a tracker repaints show what the whole repaint
// showed there (the fitted path shrinks the whole visible part once).
TEST_F(PictureFixture, PartRepaintsShowTheWholeRepaintsPixels) {
  for (double z : {0.45, 0.61, 1.0, 2.0}) {
    SCOPED_TRACE(z);
    Zoom(z, {37, 21});
    const QImage whole = Grab();
    for (const QRect& r : {QRect(13, 7, 101, 67), QRect(200, 150, 3, 3), QRect(1, 250, 400, 40)}) {
      widget->viewport()->repaint(r);
      EXPECT_EQ(Differing(widget->RenderedPicture(), whole, Port()), 0) << r.x() << "," << r.y();
    }
  }
}

// Changed pixels show after the document's refresh, after the view is told
// (a refresh of the frame), and during touch-up, which paints in place and
// repaints only the brush's part.
TEST_F(PictureFixture, ChangedPixelsReachTheScreen) {
  struct Case {
    const char* name;
    double zoom;
    std::function<void(PictureFixture&)> tell;
  };
  const Case cases[] = {
      {"refresh", 0.5, [](PictureFixture& f) { f.doc->RefreshOrFit(); }},
      {"refresh 1:1", 1.0, [](PictureFixture& f) { f.doc->RefreshOrFit(); }},
      {"told", 0.5,
       [](PictureFixture& f) {
         f.widget->InvalidatePicture();
         f.widget->viewport()->repaint(QRect(0, 0, 60, 60));
       }},
      {"touch-up", 1.0,
       [](PictureFixture& f) {
         f.doc->m_nMode = viewmode::kTouchUp;
         f.widget->viewport()->repaint(QRect(0, 0, 60, 60));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->m_nMode = viewmode::kNormal;
    Zoom(c.zoom);
    Grab();
    // A white block at the image's top left, then the refresh.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) SetPixel(doc->m_Image, x, y, 255);
    c.tell(*this);
    QApplication::processEvents();
    plat::Point p{10, 10};
    doc->m_Geom.ImageToScreen(p);
    EXPECT_EQ(widget->RenderedPicture().pixel(p.x, p.y), qRgb(255, 255, 255));
    Noise(doc->m_Image, 1000, 800, 3);
    doc->m_nMode = viewmode::kNormal;
    doc->RefreshOrFit();
  }
}

// Away from 1:1 the mask figures are drawn at screen resolution over the
// zoomed picture: an image pixel of a figure covers its screen pixels, the
// rest of the picture is the picture without the mask, only pixels on a
// figure's edge may differ from that rule. At 1:1 the overlay is the one
// drawn on the image itself.
TEST_F(PictureFixture, MaskFiguresDrawAtScreenResolution) {
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(doc->m_Image, &doc->m_PaintHook));
  const auto rect = [&list](uint32_t type, int l, int t, int r, int b) {
    CMaskFigure f;
    f.type = type;
    f.AddPoint(l, t);
    f.AddPoint(r, b);
    list.m_figures.Append(f);
  };
  rect(kFigureRectangle, 60, 50, 260, 170);
  rect(kFigureRectangle | kFigureInverted, 100, 80, 140, 120);
  CMaskFigure area;
  area.type = kFigureArea;
  for (int y = 200; y < 260; ++y) {
    area.AddPoint(30 + y % 7, y);
    area.AddPoint(330 - y % 5, y);
  }
  list.m_figures.Append(area);
  // The overlay on the whole image: which pixels are white, black or kept.
  CDib shown;
  ASSERT_TRUE(shown.Copy(doc->m_Image));
  ASSERT_TRUE(list.DrawOverlay(shown));
  rastel::PixelRows a, b;
  ASSERT_TRUE(rastel::GetRows(shown, 24, a) && rastel::GetRows(doc->m_Image, 24, b));
  const auto figure = [&](int x, int y) -> int {  // 0 kept, 1 white, 2 black
    const uint8_t *p = a.Row(y) + 3 * x, *q = b.Row(y) + 3 * x;
    if (std::equal(p, p + 3, q)) return 0;
    return p[0] == 255 ? 1 : 2;
  };
  for (double z : {0.45, 0.5, 1.0, 2.0, 3.3}) {
    SCOPED_TRACE(z);
    Zoom(z, {z > 1 ? 90 : 0, z > 1 ? 70 : 0});
    const PaintHookSlot hook = doc->m_PaintHook;
    doc->m_PaintHook = PaintHookSlot{};
    widget->InvalidatePicture();
    const QImage plain = Grab();
    doc->m_PaintHook = hook;
    const QImage masked = Grab();
    const ViewGeometry& g = doc->m_Geom;
    int wrong = 0, edge = 0, white = 0;
    for (int y = 0; y < masked.height(); ++y)
      for (int x = 0; x < masked.width(); ++x) {
        // The image pixel i whose screen pixels (X(i) up to X(i + 1)) hold (x, y).
        const auto place = [&](int v, int offset, int scroll) {
          const auto X = [&](int i) { return int(i * z + 0.5) + offset - scroll; };
          int i = int((v - offset + scroll) / z);
          while (X(i) > v) --i;
          while (X(i + 1) <= v) ++i;
          return i;
        };
        const plat::Point p{place(x, g.m_nOffsetX, g.m_nScrollX), place(y, g.m_nOffsetY, g.m_nScrollY)};
        if (p.x < 0 || p.y < 0 || p.x >= 1000 || p.y >= 800) continue;
        const int kind = figure(p.x, p.y);
        const QRgb want = kind == 1 ? qRgb(255, 255, 255) : kind == 2 ? qRgb(0, 0, 0) : plain.pixel(x, y);
        if (masked.pixel(x, y) == want) {
          white += kind == 1;
          continue;
        }
        bool onEdge = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(p.x + dx, 0, 999), ny = std::clamp(p.y + dy, 0, 799);
            onEdge = onEdge || figure(nx, ny) != kind;
          }
        (onEdge ? edge : wrong)++;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(edge, masked.width() * 6);
    EXPECT_GT(white, 1000);
  }
}

// At the start the file's picture is shown fitted from a reduced decode
// before the image is opened; opening the image replaces it, and a file
// that is no picture shows nothing.
TEST_F(PictureFixture, PreviewShowsTheFittedPictureUntilTheImageOpens) {
  CDib flat;
  ASSERT_TRUE(flat.Create(1600, 1000, 24));
  rastel::PixelRows rows;
  ASSERT_TRUE(rastel::GetRows(flat, 24, rows));
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1600; ++x) {
      uint8_t* p = rows.Row(y) + 3 * x;
      p[0] = 200, p[1] = 40, p[2] = 210;  // magenta
    }
  const std::string jpeg = testenv::TempPath("preview.jpg"), text = testenv::TempPath("preview.txt");
  ASSERT_TRUE(flat.SaveFile(jpeg.c_str(), 0, 90));
  ASSERT_TRUE(testenv::WriteBytes(text, {'n', 'o'}));
  doc->m_Image.Exit();
  doc->RefreshOrFit();
  EXPECT_FALSE(widget->ShowPreview(text));
  ASSERT_TRUE(widget->ShowPreview(jpeg));
  const QImage shown = widget->RenderedPicture();
  const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  EXPECT_NEAR(centre.red(), 210, 6);
  EXPECT_NEAR(centre.green(), 40, 6);
  EXPECT_NEAR(centre.blue(), 200, 6);
  // Fitted: as wide as the view allows, the background above it.
  const int h = (Port().width() - 6) * 1000 / 1600;
  const QPoint above(shown.width() / 2, (shown.height() - h) / 2 - 2);
  EXPECT_EQ(shown.pixel(above), qRgb(128, 128, 128));
  // The start's early decode gives the same picture, and the picture is
  // fitted anew when the view changes size.
  CReducedJpeg early(jpeg);
  ASSERT_TRUE(widget->ShowPreview(jpeg, &early));
  EXPECT_EQ(widget->RenderedPicture(), shown);
  const QSize full = widget->size();
  widget->resize(full.width() * 2 / 3, full.height());
  const QImage narrow = Grab();
  const int h2 = (Port().width() - 6) * 1000 / 1600;
  ASSERT_LT(h2, h);
  EXPECT_EQ(narrow.pixel(narrow.width() / 2, (narrow.height() - h2) / 2 - 2), qRgb(128, 128, 128));
  EXPECT_NEAR(narrow.pixelColor(narrow.width() / 2, (narrow.height() - h2) / 2 + 3).red(), 210, 6);
  widget->resize(full);
  // The opened image (1:1, larger than the view) takes its place.
  ASSERT_EQ(doc->OpenImage(jpeg.c_str()), 1);
  doc->SetMousePos({-1, -1});
  doc->SetZoom(1.0);
  widget->Relayout();
  const QColor now = Grab().pixelColor(above);
  EXPECT_NEAR(now.red(), 210, 6);
  EXPECT_NEAR(now.blue(), 200, 6);
  EXPECT_FALSE(widget->ShowPreview(jpeg));  // only while there is no image
  std::remove(jpeg.c_str());
  std::remove(text.c_str());
}
