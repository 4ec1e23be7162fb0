/*
 * Paints a slider pixel by pixel into an off-screen image and then copies that image to the
 * widget. The order matters: background and ticks come first, then the channel with its selection,
 * and the thumb last, on top of them. TrackbarStyle decides where the thumb lies; ThumbRect asks
 * that style and ChannelRect builds on ThumbRect, so QSlider's mouse handling and the painting
 * work from the same rectangle. The colour setters store one base colour in colors_ and then
 * derive the rest from it through Recompute, so painting normally just reads colors_.
 */
#include "editor/shell/ui/PaintedSliderCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <cstdlib>
#include <vector>

namespace {

using plat::ColorRef;

QColor ToQColor(ColorRef c) { return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }
ColorRef FromQColor(const QColor& c) { return plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

// Pixels kept free for ticks on each side of the thumb that has them.
constexpr int kTickSpace = 5;
constexpr int kChannelThickness = 8;


// The widget's pixels with the drawing rules of the trackbar painting:
// lines exclude their end point, fills are 4-connected.
class Canvas {
 public:
  // Keeps a reference, so the image must outlive the canvas, and no QPainter should still be
  // active on it while pixels are set here.
  explicit Canvas(QImage& img) : img_(img) {}
  void Pixel(int x, int y, ColorRef c) {
    // Points outside the image are dropped, so the shapes below may run over the edge without
    // checks of their own.
    if (x >= 0 && y >= 0 && x < img_.width() && y < img_.height()) img_.setPixel(x, y, ToQColor(c).rgb());
  }
  // The RGB32 image keeps eight bits per channel, so a colour reads back exactly as written;
  // FloodFill's comparisons rely on that.
  ColorRef At(int x, int y) const { return FromQColor(QColor(img_.pixel(x, y))); }
  // Bresenham's algorithm with one error term for both axes. The loop stops on reaching b before
  // painting it, so a line from a point to itself paints nothing, and (0,0) to (3,0) paints x = 0,
  // 1 and 2.
  void Line(QPoint a, QPoint b, ColorRef c) {
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
      Pixel(x, y, c);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  // Joins the points in turn. Each segment leaves out its end, which the next one paints as its
  // start, so only the very last point stays unpainted; repeat the first point at the end to close
  // an outline.
  void Path(std::initializer_list<QPoint> points, ColorRef c) {
    const QPoint* prev = nullptr;
    for (const QPoint& p : points) {
      if (prev) Line(*prev, p, c);
      prev = &p;
    }
  }
  // Right and bottom are exclusive; an empty or reversed range paints nothing.
  void Fill(int l, int t, int r, int b, ColorRef c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Pixel(x, y, c);
  }
  // Rectangle with corners cut by one pixel: pen outline, brush inside.
  void RoundRect(int l, int t, int r, int b, ColorRef pen, ColorRef brush) {
    // Right and bottom are exclusive here too. Anything narrower or lower than two pixels has no
    // room for an outline and is skipped.
    if (r - l < 2 || b - t < 2) return;
    Fill(l + 1, t + 1, r - 1, b - 1, brush);
    Line({l + 1, t}, {r - 1, t}, pen);
    Line({l + 1, b - 1}, {r - 1, b - 1}, pen);
    Line({l, t + 1}, {l, b - 1}, pen);
    Line({r - 1, t + 1}, {r - 1, b - 1}, pen);
  }
  // Top and left in one colour, bottom and right in the other.
  void Frame3d(int l, int t, int r, int b, ColorRef topLeft, ColorRef bottomRight) {
    // The right column and bottom row are painted last and at full length, so bottomRight also
    // gets the top right and bottom left corners.
    const int w = r - l, h = b - t;
    Fill(l, t, l + w - 1, t + 1, topLeft);
    Fill(l, t, l + 1, t + h - 1, topLeft);
    Fill(l + w - 1, t, l + w, t + h, bottomRight);
    Fill(l, t + h - 1, l + w, t + h, bottomRight);
  }
  // Fills from the seed up to pixels of the border colour, inside clip.
  void FloodFill(QPoint seed, ColorRef border, ColorRef fill, const QRect& clip) {
    const QRect area = clip.intersected(img_.rect());
    if (!area.contains(seed)) return;
    std::vector<QPoint> todo{seed};
    while (!todo.empty()) {
      const QPoint p = todo.back();
      todo.pop_back();
      if (!area.contains(p)) continue;
      const ColorRef here = At(p.x(), p.y());
      // A pixel that already has the fill colour counts as done. This ends the loop without a
      // separate record of visited points, as a point may be pushed several times by its
      // neighbours.
      if (here == border || here == fill) continue;
      Pixel(p.x(), p.y(), fill);
      todo.insert(todo.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
    }
  }

 private:
  QImage& img_;
};

// Paints the grip ridges as light and dark lines across the thumb. The extent is the thumb's size
// along the slider: up to 5 there are no ridges, from 6 to 9 the lines sit at offsets 1 to 4, and
// from 10 on also at 5 to 7. With the default 11 and gl = l + 1 they cover columns l + 2 to l + 8,
// leaving two free on either side.
void DrawGrip(Canvas& cv, bool horizontal, int extent, int gl, int gt, int gr, int gb, const CSliderColors& c) {
  if (extent <= 5) return;
  if (horizontal) {
    for (int dx : {1, 3}) cv.Line({gl + dx, gt + 5}, {gl + dx, gb - 5}, c.light1);
    for (int dx : {2, 4}) cv.Line({gl + dx, gt + 5}, {gl + dx, gb - 4}, c.dark2);
    for (int dx : {1, 3}) cv.Pixel(gl + dx, gt + 4, c.light2);
    if (extent > 9) {
      for (int dx : {5, 7}) cv.Line({gl + dx, gt + 5}, {gl + dx, gb - 5}, c.light1);
      cv.Line({gl + 6, gt + 5}, {gl + 6, gb - 4}, c.dark2);
      for (int dx : {5, 7}) cv.Pixel(gl + dx, gt + 4, c.light2);
    }
  } else {
    for (int dy : {1, 3}) cv.Line({gl + 5, gt + dy}, {gr - 5, gt + dy}, c.light1);
    for (int dy : {2, 4}) cv.Line({gl + 5, gt + dy}, {gr - 4, gt + dy}, c.dark2);
    for (int dy : {1, 3}) cv.Pixel(gl + 4, gt + dy, c.light2);
    if (extent > 9) {
      for (int dy : {5, 7}) cv.Line({gl + 5, gt + dy}, {gr - 5, gt + dy}, c.light1);
      cv.Line({gl + 5, gt + 6}, {gr - 4, gt + 6}, c.dark2);
      for (int dy : {5, 7}) cv.Pixel(gl + 4, gt + dy, c.light2);
    }
  }
}

// Paints the thumb in one of three shapes: a rectangle, one pointing down or one pointing right.
// Outline and fill come first, then the bevel one pixel further in, then the grip inside gl, gt,
// gr and gb, which each shape sets for itself.
void DrawThumb(Canvas& cv, const QRect& rc, bool both, bool enabled, ColorRef frame, const CSliderColors& c) {
  // QRect's right and bottom are inclusive; adding one gives the exclusive edges Canvas expects.
  const int l = rc.left(), t = rc.top(), r = rc.right() + 1, b = rc.bottom() + 1;
  // The direction is read from the thumb's shape: taller than wide belongs to a horizontal slider.
  const bool horizontal = rc.height() > rc.width();
  int gl, gt, gr, gb;
  if (both) {
    cv.RoundRect(l, t, r, b, frame, c.thumb);
    cv.Frame3d(l + 1, t + 1, r - 1, b - 1, c.light1, c.dark1);
    cv.Pixel(l + 1, t + 1, c.light2);
    cv.Pixel(r - 2, t + 1, c.thumb);
    cv.Pixel(l + 1, b - 2, c.thumb);
    cv.Pixel(r - 2, b - 2, c.dark2);
    gl = l + 1, gt = t + 1, gr = r - 1, gb = b - 1;
  } else if (horizontal) {
    const int w = r - l, half = w / 2;
    // Straight sides down to b - half, then 45 degree slopes to the tip. For w = 11, half is 5 and
    // the flat tip covers columns l + 4 to l + 6. The closing point {l, t} stays unpainted, which
    // cuts that corner; the outline still holds the fill because that spreads only to direct
    // neighbours.
    cv.Path({{l, t + 1}, {l, b - half}, {l + half - 1, b - 1}, {r - half, b - 1}, {r - 1, b - half}, {r - 1, t + 1},
             {r - 2, t}, {l, t}},
            frame);
    cv.FloodFill({l + half, t + half}, frame, c.thumb, rc);
    // Up to five pixels wide, the slopes leave too little room inside for bevel lines.
    if (w > 5) {
      cv.Pixel(l + 1, t + 1, c.light2);
      cv.Line({l + 1, t + 2}, {l + 1, b - half + 1}, c.light1);
      cv.Line({l + 2, t + 1}, {r - 2, t + 1}, c.light1);
      cv.Path({{l + 2, b - half + 1}, {l + half - 1, b - 2}, {r - half, b - 2}}, c.dark1);
      cv.Line({r - 2, b - half - 1}, {r - 2, t + 1}, c.dark1);
      cv.Line({r - half, b - 2}, {r - 1, b - half - 1}, c.dark2);
    }
    gl = l + 1, gt = t, gr = r - 1, gb = b - 2;
  } else {
    const int h = b - t, half = h / 2;
    // The same shape turned to point right. For h = 11 the tip is column r - 1 in rows t + 4 to t
    // + 6.
    cv.Path({{l, t + 1}, {l, b - 2}, {l + 1, b - 1}, {r - half, b - 1}, {r - 1, b - half}, {r - 1, t + half - 1},
             {r - half, t}, {l, t}},
            frame);
    cv.FloodFill({l + half, t + half}, frame, c.thumb, rc);
    cv.Path({{l + 1, b - 2}, {l + 1, t + 1}, {r - half + 1, t + 1}}, c.light1);
    cv.Pixel(l + 1, t + 1, c.light2);
    cv.Line({l + 2, b - 2}, {r - half, b - 2}, c.dark1);
    cv.Path({{r - 2, t + half}, {r - 2, t + half - 1}, {r - half, t + 1}}, c.dark1);
    cv.Line({r - half, b - 2}, {r - 1, b - half - 1}, c.dark2);
    gl = l, gt = t + 1, gr = r - 1, gb = b;
  }
  // A disabled thumb keeps its shape but loses the ridges.
  if (enabled) DrawGrip(cv, horizontal, horizontal ? r - l : b - t, gl, gt, gr, gb, c);
}

}  // namespace

// Trackbar proportions: the thumb's own size between the tick rows.
class CPaintedSliderCtrl::TrackbarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    if (m == PM_SliderLength) return along;
    if (m == PM_SliderThickness || m == PM_SliderControlThickness) return across;
    return QProxyStyle::pixelMetric(m, o, w);
  }
  // Replaces only the handle's extent across the slider; its position along the slider stays as
  // the base style computed it from the value.
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* o, SubControl sc,
                       const QWidget* w) const override {
    QRect r = QProxyStyle::subControlRect(cc, o, sc, w);
    const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(o);
    if (cc != CC_Slider || sc != SC_SliderHandle || !s) return r;
    // TicksLeft and TicksRight have the same values as TicksAbove and TicksBelow, so these tests
    // serve vertical sliders as well.
    const bool before = s->tickPosition & QSlider::TicksAbove, after = s->tickPosition & QSlider::TicksBelow;
    const bool horizontal = s->orientation == Qt::Horizontal;
    const int cross = horizontal ? s->rect.height() : s->rect.width();
    const int room = cross - (before ? kTickSpace : 0) - (after ? kTickSpace : 0);
    // The thumb shrinks when the widget is too thin, but never below one pixel, and is centred in
    // the room left by the ticks. A height of 30 with ticks below gives room 25, thickness 21 and
    // start 2.
    const int thickness = std::max(1, std::min(across, room));
    const int start = (before ? kTickSpace : 0) + (room - thickness) / 2;
    if (horizontal)
      r.setRect(r.x(), s->rect.y() + start, r.width(), thickness);
    else
      r.setRect(s->rect.x() + start, r.y(), thickness, r.height());
    return r;
  }

  // On a horizontal slider along is the width and across the height; on a vertical one they swap.
  int along = 11;
  int across = 21;
};

CPaintedSliderCtrl::CPaintedSliderCtrl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
  style_ = new TrackbarStyle;
  // setStyle does not take ownership, so the slider is made the parent and deletes the style with
  // itself.
  style_->setParent(this);
  setStyle(style_);
  colors_ = CSliderColors::Defaults(SystemColors());
}

SliderSystemColors CPaintedSliderCtrl::SystemColors() {
  // Reads the application's palette, so a palette set on this widget alone does not change these
  // colours. The values below are positional and must keep the field order of SliderSystemColors.
  const QPalette p = QApplication::palette();
  return {FromQColor(p.color(QPalette::Button)), FromQColor(p.color(QPalette::Dark)),
          FromQColor(p.color(QPalette::Shadow)), FromQColor(p.color(QPalette::Light)),
          FromQColor(p.color(QPalette::Base)),   FromQColor(p.color(QPalette::Highlight)),
          FromQColor(p.color(QPalette::WindowText))};
}

void CPaintedSliderCtrl::Recompute() { colors_.Derive(SystemColors()); }

void CPaintedSliderCtrl::SetChannelColor(plat::ColorRef c) {
  colors_.channel = c;
  Recompute();
}

void CPaintedSliderCtrl::SetThumbColor(plat::ColorRef c) {
  colors_.thumb = c;
  Recompute();
  repaint();
}

void CPaintedSliderCtrl::SetSelectionColor(plat::ColorRef c) {
  colors_.selection = c;
  Recompute();
  repaint();
}

void CPaintedSliderCtrl::SetSelection(int start, int end) {
  selStart_ = start;
  selEnd_ = end;
  update();
}

void CPaintedSliderCtrl::SetThumbSize(int along, int across) {
  style_->along = std::max(1, along);
  style_->across = std::max(1, across);
  // The size hint depends on the style's metrics, so the layout has to ask for it again.
  updateGeometry();
  update();
}

QRect CPaintedSliderCtrl::ThumbRect() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

// Starts half the thumb's length in from each end, moved out by two pixels. With an 11 pixel thumb
// on a slider 200 wide, x runs from 3 to 196 inclusive, and the eight rows are centred on the
// thumb.
QRect CPaintedSliderCtrl::ChannelRect() const {
  const QRect thumb = ThumbRect();
  const int len = orientation() == Qt::Horizontal ? thumb.width() : thumb.height();
  if (orientation() == Qt::Horizontal) {
    const int top = thumb.center().y() - kChannelThickness / 2;
    return QRect(QPoint(len / 2 - 2, top), QPoint(width() - len / 2 + 1, top + kChannelThickness - 1));
  }
  const int left = thumb.center().x() - kChannelThickness / 2;
  return QRect(QPoint(left, len / 2 - 2), QPoint(left + kChannelThickness - 1, height() - len / 2 + 1));
}

void CPaintedSliderCtrl::paintEvent(QPaintEvent*) {
  QImage img(size(), QImage::Format_RGB32);
  {
    // This painter lives in its own block so that it has finished before Canvas writes to the
    // image directly.
    QPainter p(&img);
    p.fillRect(img.rect(), palette().window());
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // Limits the style to the ticks; groove and handle are painted below.
    opt.subControls = QStyle::SC_SliderTickmarks;
    if (tickPosition() != NoTicks) style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
  }
  Canvas cv(img);
  const SliderSystemColors sys = SystemColors();
  const bool horizontal = orientation() == Qt::Horizontal;

  // The channel, in the button face when disabled.
  {
    const QRect ch = ChannelRect();
    const QRect thumb = ThumbRect();
    const bool channelHorizontal = thumb.height() > thumb.width();
    const ColorRef fill = isEnabled() ? colors_.channel : sys.buttonFace;
    int l = ch.left(), t = ch.top(), r = ch.right() + 1, b = ch.bottom() + 1;
    // A range other than 0 to 0 makes the channel one pixel thinner on both sides; the next step
    // then adjusts it by direction, to leave room for the shadow and highlight lines around it.
    if (minimum() != 0 || maximum() != 0) ++t, --b;
    if (channelHorizontal)
      ++l, --r, ++b;
    else
      ++t, --b;
    if (channelHorizontal ? b - t > 3 : r - l > 3) cv.RoundRect(l, t, r, b, colors_.channelBorder, fill);
    const int L = l - 1, T = t - 1, R = r + 1;
    cv.Path({{L, b - 2}, {L, T + 2}, {L + 2, T}, {R - 2, T}}, colors_.channelShadow);
    cv.Path({{L + 1, b - 1}, {L + 2, b}, {R - 2, b}, {R - 2, b - 1}, {R - 1, b - 1}, {R - 1, T + 2}, {R - 3, T}},
            colors_.highlight);
    if (selStart_ < selEnd_ && maximum() > minimum()) {
      const int extent = channelHorizontal ? ch.width() : ch.height();
      // Doubles keep the subtraction and product from overflowing for wide ranges; the test above
      // rules out a zero span.
      const double span = double(maximum()) - minimum();
      // Scales the selection to channel pixels. For a range of 0 to 100, a selection of 25 to 75
      // and a channel 194 wide from x = 3, s is 48 and e is 145, so columns 53 to 145 are filled.
      // The two pixels taken off each end mean that a selection four pixels long or less shows
      // nothing.
      const int s = int(extent * (selStart_ - double(minimum())) / span);
      const int e = int(extent * (selEnd_ - double(minimum())) / span);
      if (channelHorizontal)
        cv.Fill(ch.left() + s + 2, ch.top() + 2, ch.left() + e - 2, ch.bottom(), colors_.selection);
      else
        cv.Fill(ch.left() + 1, ch.top() + s + 2, ch.right(), ch.top() + e - 2, colors_.selection);
    }
  }

  // The thumb, one step darker while it is dragged.
  CSliderColors c = colors_;
  if (isSliderDown()) {
    c.thumb = ShiftValue(c.thumb, -51);
    // Derives the bevel colours again from the darker thumb. Only the local copy changes, so
    // colors_ still holds the normal colours for the next paint.
    c.Derive(sys);
  }
  // The pointed shapes exist only for down and right, so ticks above or left alone also give the
  // rectangle.
  const bool both = tickPosition() == TicksBothSides || (horizontal ? tickPosition() == TicksAbove
                                                                    : tickPosition() == TicksLeft);
  DrawThumb(cv, ThumbRect(), both, isEnabled(), sys.windowFrame, c);

  QPainter(this).drawImage(0, 0, img);
}
