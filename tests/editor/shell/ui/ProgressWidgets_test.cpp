/*
 * Tests the painted progress bar and the dialog that drives it. Bar colours are checked first as
 * derived numbers, then as pixels of a grabbed image at chosen points, and finally over whole
 * images against a second painter kept here as the reference. The repaint tests count paint events
 * through an event filter, without returning to the event loop, so a paint that is merely queued
 * does not count. The dialog tests cover the cancel flag and the mapping of positions to
 * percentages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "editor/shell/ui/PaintedProgressCtrl.h"
#include "editor/shell/ui/ProgressDialog.h"

namespace {

using C = CPaintedProgressCtrl::Colors;

QImage Shot(CPaintedProgressCtrl& bar) { return bar.grab().toImage(); }

plat::ColorRef At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return plat::Rgb(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}

plat::ColorRef Face(const QWidget& w) {
  const QColor c = w.palette().color(QPalette::Button);
  return plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// Counts paint events of one widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // False passes the event on, so the watched widget still paints; true would swallow the paint.
    return false;
  }
};

}  // namespace

TEST(PaintedProgressCtrl, ColourDerivationPerChannel) {
  // A step of 51 is taken per channel, and a channel that would leave 0..255 keeps its value
  // instead of being clamped: 200 becomes 251 and 204 becomes 255, but 210 stays 210. Darken
  // mirrors this: 51 becomes 0 and 50 stays.
  EXPECT_EQ(CPaintedProgressCtrl::Lighten(plat::Rgb(200, 210, 204)), plat::Rgb(251, 210, 255));
  EXPECT_EQ(CPaintedProgressCtrl::Darken(plat::Rgb(51, 50, 255)), plat::Rgb(0, 50, 204));
  CPaintedProgressCtrl bar;
  bar.SetBarColor(plat::Rgb(255, 128, 0));
  const C& c = bar.GetColors();
  EXPECT_EQ(c.light1, plat::Rgb(255, 179, 51));
  EXPECT_EQ(c.light2, plat::Rgb(255, 230, 102));
  // Green stops at 230 because a third step would give 281, while blue goes on to 153.
  EXPECT_EQ(c.light3, plat::Rgb(255, 230, 153));
  EXPECT_EQ(c.dark1, plat::Rgb(204, 77, 0));
  EXPECT_EQ(c.dark2, plat::Rgb(153, 26, 0));
  // Half-way from the button shadow to the dark shadow, rounding down.
  for (int shift : {0, 8, 16}) {
    const int sh = int(c.shadow >> shift & 255), dk = int(c.darkShadow >> shift & 255);
    // The shift rounds a negative difference down, where a division by 2 would round towards zero:
    // from 160 to 105 the difference of -55 gives -28 and so 132, not 133.
    EXPECT_EQ(int(c.midShadow >> shift & 255), sh + ((dk - sh) >> 1));
  }
}

TEST(PaintedProgressCtrl, HorizontalRodAndItsShadow) {
  CPaintedProgressCtrl bar;
  bar.resize(100, 16);
  bar.setRange(0, 200);
  bar.SetBarColor(plat::Rgb(0, 102, 204));
  const C& c = bar.GetColors();
  const plat::ColorRef face = Face(bar);

  bar.setValue(0);
  QImage shot = Shot(bar);
  for (int x : {0, 50, 99})
    for (int y : {0, 8, 15}) EXPECT_EQ(At(shot, x, y), face) << x << "," << y;

  bar.setValue(101);  // 101 * 100 / 200 = 50.5: 50 columns
  shot = Shot(bar);
  // Colours from the top row to the bottom one. The shading is not symmetric: the bottom has one
  // dark row more than the top. Column 20 is far enough from both ends to show the plain profile.
  const plat::ColorRef column[16] = {c.dark1,  c.bar,    c.light1, c.light2, c.light3, c.light3, c.light3, c.light3,
                                     c.light3, c.light3, c.light3, c.light2, c.light1, c.bar,    c.dark1,  c.dark2};
  for (int y = 0; y < 16; ++y) EXPECT_EQ(At(shot, 20, y), column[y]) << y;
  EXPECT_EQ(At(shot, 0, 8), c.bar);    // left edge
  EXPECT_EQ(At(shot, 49, 8), c.dark2);  // right edge
  EXPECT_EQ(At(shot, 48, 8), c.dark1);
  EXPECT_EQ(At(shot, 47, 8), c.light2);
  EXPECT_EQ(At(shot, 50, 8), c.midShadow);
  EXPECT_EQ(At(shot, 51, 8), c.shadow);
  EXPECT_EQ(At(shot, 52, 8), face);

  bar.setValue(200);  // full: the shadow columns fall outside
  shot = Shot(bar);
  EXPECT_EQ(At(shot, 99, 8), c.dark2);
  EXPECT_EQ(At(shot, 20, 0), c.dark1);

  bar.setRange(5, 5);  // an empty range: background only
  shot = Shot(bar);
  EXPECT_EQ(At(shot, 20, 8), face);
}

TEST(PaintedProgressCtrl, VerticalRod) {
  CPaintedProgressCtrl bar;
  bar.setOrientation(Qt::Vertical);
  bar.resize(16, 100);
  bar.setRange(0, 100);
  bar.SetBarColor(plat::Rgb(0, 102, 204));
  const C& c = bar.GetColors();
  // 40 of 100 over 100 pixels fills the bottom 40 rows, 60 to 99. Row 59 is plain face, as the
  // vertical rod casts no shadow beyond its end.
  bar.setValue(40);
  QImage shot = Shot(bar);
  EXPECT_EQ(At(shot, 8, 59), Face(bar));
  const plat::ColorRef row[16] = {c.dark1,  c.bar,    c.light1, c.light2, c.light3, c.light3, c.light3, c.light3,
                                  c.light3, c.light3, c.light3, c.light2, c.light1, c.bar,    c.dark1,  c.dark2};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(shot, x, 80), row[x]) << x;
  EXPECT_EQ(At(shot, 8, 60), c.bar);    // top row
  EXPECT_EQ(At(shot, 8, 99), c.dark2);  // bottom row
  EXPECT_EQ(At(shot, 8, 98), c.dark1);

  // Three rows, 97 to 99, leave row 98 as the only one inside the outline.
  bar.setValue(3);  // under 4 pixels: an outlined box
  shot = Shot(bar);
  EXPECT_EQ(At(shot, 0, 98), c.dark1);
  EXPECT_EQ(At(shot, 8, 97), c.dark1);
  EXPECT_EQ(At(shot, 8, 98), c.bar);
  EXPECT_EQ(At(shot, 15, 98), c.dark1);
}

namespace {

// The first painter of the bar, pixel by pixel with QImage::setPixel: the
// oracle of the painting.
class SetPixelCanvas {
 public:
  explicit SetPixelCanvas(QImage& image) : image_(image) {}
  void Pixel(int x, int y, plat::ColorRef c) {
    // Clipping is part of the painter: offsets from the rod's edges fall outside the image when
    // the bar is thin, and the shadow columns do so when the rod is full.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
      image_.setPixel(x, y, qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)));
  }
  // Both ends are inclusive, in Column too, and a reversed range draws nothing. Short rods rely on
  // that. Fill differs: its right and bottom are exclusive.
  void Row(int y, int x0, int x1, plat::ColorRef c) {
    for (int x = x0; x <= x1; ++x) Pixel(x, y, c);
  }
  void Column(int x, int y0, int y1, plat::ColorRef c) {
    for (int y = y0; y <= y1; ++y) Pixel(x, y, c);
  }
  void Fill(int l, int t, int r, int b, plat::ColorRef c) {
    for (int y = t; y < b; ++y) Row(y, l, r - 1, c);
  }

 private:
  QImage& image_;
};

QImage OldPainting(const CPaintedProgressCtrl& bar, plat::ColorRef face) {
  const C& c = bar.GetColors();
  const int w = bar.width(), h = bar.height();
  QImage image(w, h, QImage::Format_RGB32);
  SetPixelCanvas k(image);
  k.Fill(0, 0, w, h, face);
  const int lo = bar.minimum(), hi = bar.maximum();
  if (hi == lo) return image;
  const bool vertical = bar.orientation() == Qt::Vertical;
  // The product is formed in double and the length then cut to whole pixels: 6 of 100 on a bar 7
  // wide gives 0.42, so 0, and just the background is left.
  const int length = int(double(bar.value() - lo) * (vertical ? h : w) / double(hi - lo));
  if (length <= 0) return image;
  if (vertical) {
    const int l = 0, t = h - length, r = w, bottom = h;
    k.Fill(l, t, r, bottom, c.light3);
    // With two rows the inner fill is empty and the box is all dark1: 33 of 100 on a height of 9
    // gives 2.97, so 2 rows, and the inner fill would run from row 8 up to but excluding row 8.
    if (bottom - t < 4) {
      k.Fill(l, t, r, bottom, c.dark1);
      k.Fill(l + 1, t + 1, r - 1, bottom - 1, c.bar);
      return image;
    }
    k.Pixel(l, t + 1, c.bar);
    k.Row(t, l, r - 1, c.bar);
    k.Column(l + 1, t + 2, bottom - 2, c.bar);
    k.Column(r - 3, t + 2, bottom - 3, c.bar);
    k.Pixel(r - 2, t + 1, c.bar);
    k.Column(l + 2, t + 2, bottom - 3, c.light1);
    k.Column(r - 4, t + 2, bottom - 3, c.light1);
    k.Pixel(l + 1, t + 1, c.light1);
    k.Pixel(r - 3, t + 1, c.light1);
    k.Column(l + 3, t + 2, bottom - 3, c.light2);
    k.Column(r - 5, t + 2, bottom - 3, c.light2);
    k.Pixel(l + 2, t + 1, c.light2);
    k.Pixel(r - 4, t + 1, c.light2);
    k.Column(l, t + 2, bottom - 1, c.dark1);
    k.Row(bottom - 2, l + 2, r - 3, c.dark1);
    k.Column(r - 2, t + 2, bottom - 2, c.dark1);
    k.Pixel(r - 1, t + 1, c.dark1);
    k.Row(bottom - 1, l + 1, r - 2, c.dark2);
    k.Column(r - 1, t + 2, bottom - 1, c.dark2);
    return image;
  }
  const int a = 0, b = 0, cc = length, d = h;
  // The order of the calls below counts, since later ones overwrite earlier ones where a thin rod
  // makes them overlap. On the full 2x1 bar the second pixel is written as light3, then bar, and
  // ends as dark1.
  k.Fill(a, b, cc, d, c.light3);
  k.Row(d - 4, a + 2, cc - 3, c.light1);
  k.Row(b + 2, a + 2, cc - 3, c.light1);
  k.Pixel(a + 1, d - 3, c.light1);
  k.Pixel(a + 1, b + 1, c.light1);
  k.Row(d - 5, a + 2, cc - 4, c.light2);
  k.Column(cc - 3, b + 4, d - 5, c.light2);
  k.Row(b + 3, a + 2, cc - 3, c.light2);
  k.Pixel(a + 1, d - 4, c.light2);
  k.Pixel(a + 1, b + 2, c.light2);
  k.Column(a, b + 1, d - 1, c.bar);
  k.Pixel(a, b, c.bar);
  k.Pixel(a + 1, b, c.bar);
  k.Pixel(a + 1, d - 2, c.bar);
  k.Row(d - 3, a + 2, cc - 3, c.bar);
  k.Row(b + 1, a + 2, cc - 2, c.bar);
  k.Row(d - 2, a + 2, cc - 3, c.dark1);
  k.Column(cc - 2, b + 2, d - 2, c.dark1);
  k.Row(b, a + 2, cc - 1, c.dark1);
  k.Pixel(a + 1, d - 1, c.dark1);
  k.Row(d - 1, a + 2, cc - 2, c.dark2);
  k.Column(cc - 1, b + 1, d - 1, c.dark2);
  k.Column(cc, b, d - 1, c.midShadow);
  k.Column(cc + 1, b, d - 1, c.shadow);
  return image;
}

}  // namespace

// Every size down to bars thinner than the rod's shading, every position,
// both orientations: the same pixels as the pixel-by-pixel painter.
TEST(PaintedProgressCtrl, ScanLinePaintingMatchesThePixelPainter) {
  struct Case {
    Qt::Orientation orientation;
    int w, h;
  };
  const Case cases[] = {{Qt::Horizontal, 300, 20}, {Qt::Horizontal, 7, 3},  {Qt::Horizontal, 2, 1},
                        {Qt::Horizontal, 41, 5},   {Qt::Vertical, 16, 100}, {Qt::Vertical, 3, 9},
                        {Qt::Vertical, 6, 2},      {Qt::Vertical, 1, 40}};
  for (const Case& k : cases) {
    CPaintedProgressCtrl bar;
    bar.setOrientation(k.orientation);
    bar.resize(k.w, k.h);
    bar.setRange(0, 100);
    bar.SetBarColor(plat::Rgb(255, 128, 0));
    // The values crowd at both ends, where the special cases are. On the bar 41 wide, 97 gives 39
    // columns and both shadow columns fit, 98 gives 40 and one fits, 100 gives 41 and none does.
    for (int v : {0, 1, 2, 3, 4, 5, 6, 33, 50, 94, 97, 98, 99, 100}) {
      bar.setValue(v);
      // QImage's comparison takes the format into account, so the shot is brought to the one the
      // reference uses.
      const QImage shot = Shot(bar).convertToFormat(QImage::Format_RGB32);
      const QImage want = OldPainting(bar, Face(bar));
      ASSERT_EQ(shot.size(), want.size());
      EXPECT_TRUE(shot == want) << k.w << "x" << k.h << " " << (k.orientation == Qt::Vertical ? "vertical" : "")
                                << " at " << v;
    }
  }
}

TEST(PaintedProgressCtrl, SetBarColorRepaintsAtOnce) {
  CPaintedProgressCtrl bar;
  bar.resize(60, 12);
  bar.setValue(50);
  bar.show();
  // The first paint after show() must be over before the filter is installed, or it would be
  // counted as well.
  QApplication::processEvents();
  PaintCounter counter;
  bar.installEventFilter(&counter);
  bar.SetBarColor(plat::Rgb(10, 200, 30));
  EXPECT_EQ(counter.paints, 1);
  bar.removeEventFilter(&counter);
}

TEST(ProgressDialog, CancelOnlySetsTheFlag) {
  ProgressDialog dlg;
  dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(dlg.CancelButton()->isHidden());
  EXPECT_FALSE(dlg.CancelButton()->isEnabled());
  // The result tells whether a cancel was pending, and the call clears it: false here, true after
  // the click below, with Cancelled() false again afterwards.
  EXPECT_FALSE(dlg.EnableCancel(true));
  EXPECT_TRUE(dlg.CancelButton()->isVisible());
  dlg.CancelButton()->click();
  EXPECT_TRUE(dlg.Cancelled());
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.EnableCancel(true));
  EXPECT_FALSE(dlg.Cancelled());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &esc);
  EXPECT_TRUE(dlg.Cancelled());
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(dlg.TextLine()->isReadOnly());
  EXPECT_EQ(dlg.Bar()->GetColors().bar, plat::Rgb(255, 128, 0));
}

TEST(ProgressDialog, EveryPositionRepaintsTheBar) {
  ProgressDialog dlg;
  dlg.show();
  QApplication::processEvents();
  PaintCounter counter;
  dlg.Bar()->installEventFilter(&counter);
  // Each call paints the bar before it returns.
  auto expectPainted = [&](auto call, int value) {
    const int before = counter.paints;
    call();
    // The call is synchronous and no events are processed in between, so a queued update would
    // leave the count unchanged.
    EXPECT_GT(counter.paints, before);
    EXPECT_EQ(dlg.Bar()->value(), value);
  };
  expectPainted([&] { dlg.SetTotal(3); }, 0);
  expectPainted([&] { dlg.SetPos(1); }, 33);
  // Percentages round to the nearest: 2 of 3 is 66.7, so 67.
  expectPainted([&] { dlg.SetPos(2); }, 67);
  expectPainted([&] { dlg.SetPos(3); }, 100);
  // An unchanged position must paint as well.
  expectPainted([&] { dlg.SetPos(3); }, 100);
  // The bar shows 0, but the dialog keeps the raw -2. SetTotal(200) leaves it alone, so AddPos(1)
  // gives -1, and AddPos(2) then gives 1 of 200, which is 0.5 percent and rounds up to 1.
  expectPainted([&] { dlg.SetPos(-2); }, 0);
  dlg.SetTotal(200);
  expectPainted([&] { dlg.AddPos(1); }, 0);  // -1 of 200
  expectPainted([&] { dlg.AddPos(2); }, 1);
  dlg.Bar()->removeEventFilter(&counter);
}
