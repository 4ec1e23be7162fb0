/*
 * Draws a progress bar with rounded shading in place of the style's own. Derive makes the shades
 * from a single bar colour, and paintEvent fills an image the size of the widget with the
 * background, then the bar, then its shaded edges, and copies it to the screen in one step. Canvas
 * clips each write to the image, so the shading code may compute coordinates outside it for very
 * short bars.
 */
#include "editor/shell/ui/PaintedProgressCtrl.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

plat::ColorRef FromQColor(const QColor& c) { return plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

QRgb ToQRgb(plat::ColorRef c) { return qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

template <class F>
plat::ColorRef PerChannel(plat::ColorRef c, F f) {
  // The result of f is cut to 8 bits, so f has to stay within 0 to 255.
  return plat::Rgb(uint8_t(f(plat::RedOf(c))), uint8_t(f(plat::GreenOf(c))), uint8_t(f(plat::BlueOf(c))));
}

// Writes clipped to the image, straight into its scan lines; ranges include
// both ends.
class Canvas {
 public:
  // Keeps a bare pointer to the pixels: the image must have 32 bits per pixel and must outlive the
  // canvas.
  explicit Canvas(QImage& image)
      : bits_(image.bits()), stride_(image.bytesPerLine()), w_(image.width()), h_(image.height()) {}
  void Pixel(int x, int y, plat::ColorRef c) { Row(y, x, x, c); }
  void Row(int y, int x0, int x1, plat::ColorRef c) {
    if (y < 0 || y >= h_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_ - 1);
    // In an image 10 wide, a row from -2 to 20 fills 0 to 9; a range that ends before it begins
    // draws nothing.
    if (x0 <= x1) std::fill(Line(y) + x0, Line(y) + x1 + 1, ToQRgb(c));
  }
  void Column(int x, int y0, int y1, plat::ColorRef c) {
    if (x < 0 || x >= w_) return;
    const QRgb v = ToQRgb(c);
    for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y) Line(y)[x] = v;
  }
  // Right and bottom exclusive.
  void Fill(int l, int t, int r, int b, plat::ColorRef c) {
    for (int y = t; y < b; ++y) Row(y, l, r - 1, c);
  }

 private:
  QRgb* Line(int y) { return reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * stride_); }

  uchar* bits_;
  qsizetype stride_;
  int w_, h_;
};

// a, b, cc and d are left, top, right and bottom, the last two exclusive. With d 20, the rows from
// 19 up to 15 are dark2, dark1, bar, light1 and light2. For a bar one pixel long, the columns at
// cc - 2 and cc - 3 are negative and dropped.
void ShadeHorizontal(Canvas& k, const CPaintedProgressCtrl::Colors& c, int a, int b, int cc, int d) {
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

  // The bar's shadow falls on the two columns to its right; on a full bar they lie outside the
  // image and are clipped.
  k.Column(cc, b, d - 1, c.midShadow);
  k.Column(cc + 1, b, d - 1, c.shadow);
}

void ShadeVertical(Canvas& k, const CPaintedProgressCtrl::Colors& c, int l, int t, int r, int bottom) {
  // Too low for the shading: a dark1 frame with bar inside. Three rows leave one inner row, one or
  // two rows leave only the frame colour.
  if (bottom - t < 4) {
    k.Fill(l, t, r, bottom, c.dark1);
    k.Fill(l + 1, t + 1, r - 1, bottom - 1, c.bar);
    return;
  }
  k.Pixel(l, t + 1, c.bar);
  k.Row(t, l, r - 1, c.bar);
  k.Column(l + 1, t + 2, bottom - 2, c.bar);
  k.Column(r - 3, t + 2, bottom - 3, c.bar);
  k.Pixel(r - 2, t + 1, c.bar);

  // With l 0 and r 20, the columns run dark1, bar, light1, light2 from the left and dark2, dark1,
  // bar, light1, light2 from the right, with light3 between them.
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
}

}  // namespace

plat::ColorRef CPaintedProgressCtrl::Lighten(plat::ColorRef c) {
  // A channel that would pass 255 stays as it is instead of being capped: 200 becomes 251, 210
  // stays 210.
  return PerChannel(c, [](int v) { return v + 51 <= 255 ? v + 51 : v; });
}

plat::ColorRef CPaintedProgressCtrl::Darken(plat::ColorRef c) {
  // The same at the low end: 51 becomes 0, 50 stays 50.
  return PerChannel(c, [](int v) { return v >= 51 ? v - 51 : v; });
}

CPaintedProgressCtrl::CPaintedProgressCtrl(QWidget* parent) : QProgressBar(parent) {
  // The paint covers the whole client area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Derive(FromQColor(palette().color(QPalette::Highlight)));
}

void CPaintedProgressCtrl::SetBarColor(plat::ColorRef c) {
  Derive(c);
  repaint();
}

// Reads the palette as it is at this moment; a later palette change shows only after the next
// call.
void CPaintedProgressCtrl::Derive(plat::ColorRef bar) {
  const QPalette& p = palette();
  Colors& c = colors_;
  c.bar = bar;
  c.light1 = Lighten(bar);
  c.light2 = Lighten(c.light1);
  c.light3 = Lighten(c.light2);
  c.dark1 = Darken(bar);
  c.dark2 = Darken(c.dark1);
  c.darkShadow = FromQColor(p.color(QPalette::Shadow));
  c.shadow = FromQColor(p.color(QPalette::Dark));
  const plat::ColorRef dk = c.darkShadow, sh = c.shadow;
  // Halfway between the two shadows, channel by channel: 160 and 100 give 160 + (-60 >> 1) = 130.
  c.midShadow = plat::Rgb(uint8_t(plat::RedOf(sh) + ((plat::RedOf(dk) - plat::RedOf(sh)) >> 1)),
                          uint8_t(plat::GreenOf(sh) + ((plat::GreenOf(dk) - plat::GreenOf(sh)) >> 1)),
                          uint8_t(plat::BlueOf(sh) + ((plat::BlueOf(dk) - plat::BlueOf(sh)) >> 1)));
  face_ = FromQColor(p.color(QPalette::Button));
}

void CPaintedProgressCtrl::paintEvent(QPaintEvent*) {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  Canvas k(image);
  k.Fill(0, 0, w, h, face_);

  const int lo = minimum(), hi = maximum();
  const bool vertical = orientation() == Qt::Vertical;
  // An empty range would divide by zero below; only the background is painted then.
  if (hi != lo) {
    const int extent = vertical ? h : w;
    // Calculated in double, as the product could overflow an int. Value 50 in 0 to 200 on 300
    // pixels gives 75. After reset() the value lies below the minimum, the length isn't positive
    // and no bar is drawn.
    const int length = int(double(value() - lo) * extent / double(hi - lo));
    if (length > 0) {
      if (vertical) {
        // A vertical bar grows from the bottom: length 30 of height 100 starts at row 70.
        k.Fill(0, h - length, w, h, colors_.light3);
        ShadeVertical(k, colors_, 0, h - length, w, h);
      } else {
        k.Fill(0, 0, length, h, colors_.light3);
        ShadeHorizontal(k, colors_, 0, 0, length, h);
      }
    }
  }
  QPainter(this).drawImage(0, 0, image);
}
