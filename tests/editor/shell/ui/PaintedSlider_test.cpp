/*
 * Renders the slider off screen into an image and compares single pixels with the expected
 * colours. Sample points are offsets from the control's own thumb and channel rectangles, so they
 * follow its layout. An image is a snapshot, so a new one is grabbed after a change of state and
 * before its pixels are read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "editor/shell/ui/PaintedSliderCtrl.h"

namespace {

plat::ColorRef PixelAt(const QImage& img, int x, int y) {
  const QColor c(img.pixel(x, y));
  return plat::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

plat::ColorRef Grey(int v) { return plat::Rgb(uint8_t(v), uint8_t(v), uint8_t(v)); }

}  // namespace

TEST(PaintedSlider, RectangularThumbChannelAndSelection) {
  CPaintedSliderCtrl s(Qt::Horizontal);
  s.setTickPosition(QSlider::TicksBothSides);
  s.setRange(0, 100);
  s.setValue(80);
  s.resize(220, 31);
  // The greys expected below lie in steps of 51 around this one: 128 + 51 = 179 is light1, 128 +
  // 102 = 230 light2, 128 - 51 = 77 dark1 and 128 - 102 = 26 dark2.
  s.SetThumbColor(Grey(128));
  s.SetChannelColor(plat::Rgb(200, 220, 240));
  s.SetSelectionColor(plat::Rgb(0, 0, 255));
  s.SetSelection(10, 50);
  QImage img = s.grab().toImage();
  const QRect th = s.ThumbRect();
  ASSERT_EQ(th.size(), QSize(11, 21));
  // QRect::right() and bottom() name the last pixel inside, so the added 1 makes r and b
  // exclusive: at width 11, r is l + 11 and r - 2 is the column just inside the outline.
  const int l = th.left(), t = th.top(), r = th.right() + 1, b = th.bottom() + 1;
  const plat::ColorRef frame = CPaintedSliderCtrl::SystemColors().windowFrame;
  EXPECT_EQ(PixelAt(img, l, t + 5), frame);           // outline
  EXPECT_EQ(PixelAt(img, l + 1, t + 1), Grey(230));   // light2 corner
  EXPECT_EQ(PixelAt(img, l + 1, t + 3), Grey(179));   // light1 left edge
  EXPECT_EQ(PixelAt(img, r - 2, t + 3), Grey(77));    // dark1 right edge
  EXPECT_EQ(PixelAt(img, r - 2, b - 2), Grey(26));    // dark2 corner
  EXPECT_EQ(PixelAt(img, r - 2, t + 1), Grey(128));   // thumb colour corner
  EXPECT_EQ(PixelAt(img, l + 2, t + 2), Grey(128));   // face
  EXPECT_EQ(PixelAt(img, l + 2, t + 6), Grey(179));   // grip: light1
  EXPECT_EQ(PixelAt(img, l + 3, t + 6), Grey(26));    // grip: dark2
  EXPECT_EQ(PixelAt(img, l + 2, t + 5), Grey(230));   // grip: light2 dot

  // Selection 10..50 of the channel in blue, the rest in the channel colour.
  const QRect ch = s.ChannelRect();
  const int mid = ch.top() + ch.height() / 2;
  // Both samples must stay clear of the thumb at 80: the middle of the selection is at 30 percent,
  // and e0 + 3 lies just past its end at 50.
  const int s0 = ch.width() * 10 / 100, e0 = ch.width() * 50 / 100;
  EXPECT_EQ(PixelAt(img, ch.left() + (s0 + e0) / 2, mid), plat::Rgb(0, 0, 255));
  EXPECT_EQ(PixelAt(img, ch.left() + e0 + 3, mid), plat::Rgb(200, 220, 240));

  // Dragged: one step darker. Disabled: channel in button face, no grip.
  s.setSliderDown(true);
  img = s.grab().toImage();
  // One step is 51 here too: the face drops from 128 to 77 and the light2 corner from 230 to 179.
  EXPECT_EQ(PixelAt(img, l + 2, t + 2), Grey(77));
  EXPECT_EQ(PixelAt(img, l + 1, t + 1), Grey(179));
  s.setSliderDown(false);
  s.setEnabled(false);
  img = s.grab().toImage();
  EXPECT_EQ(PixelAt(img, l + 2, t + 2), Grey(128));
  EXPECT_EQ(PixelAt(img, l + 2, t + 6), Grey(128));
  EXPECT_EQ(PixelAt(img, ch.left() + e0 + 3, mid), CPaintedSliderCtrl::SystemColors().buttonFace);
}

TEST(PaintedSlider, NarrowPointedThumbIsPlain) {
  CPaintedSliderCtrl s(Qt::Horizontal);
  s.setTickPosition(QSlider::TicksBelow);
  s.setRange(0, 10);
  s.setValue(0);
  s.SetThumbSize(5, 18);
  s.resize(120, 26);
  s.SetThumbColor(Grey(128));
  const QImage img = s.grab().toImage();
  const QRect th = s.ThumbRect();
  ASSERT_EQ(th.width(), 5);
  const int l = th.left(), t = th.top(), b = th.bottom() + 1;
  const plat::ColorRef frame = CPaintedSliderCtrl::SystemColors().windowFrame;
  EXPECT_EQ(PixelAt(img, l, t + 1), frame);
  EXPECT_EQ(PixelAt(img, l + 4, t + 1), frame);
  EXPECT_EQ(PixelAt(img, l + 2, b - 1), frame);      // the point's flat bottom
  EXPECT_EQ(PixelAt(img, l + 1, t + 1), Grey(128));  // no shading
  EXPECT_EQ(PixelAt(img, l + 2, t + 6), Grey(128));  // no grip
  EXPECT_EQ(PixelAt(img, l + 3, t + 6), Grey(128));

  // Wider, the same thumb is shaded and gripped.
  s.SetThumbSize(11, 18);
  // The thumb rectangle is read again because the new size makes the old one stale.
  const QImage wide = s.grab().toImage();
  const QRect w = s.ThumbRect();
  EXPECT_EQ(PixelAt(wide, w.left() + 1, w.top() + 1), Grey(230));
  EXPECT_EQ(PixelAt(wide, w.left() + 1, w.top() + 3), Grey(179));
  EXPECT_EQ(PixelAt(wide, w.left() + 3, w.top() + 6), Grey(26));
}
