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
    return false;
  }
};

}  // namespace

TEST(PaintedProgressCtrl, ColourDerivationPerChannel) {
  EXPECT_EQ(CPaintedProgressCtrl::Lighten(plat::Rgb(200, 210, 204)), plat::Rgb(251, 210, 255));
  EXPECT_EQ(CPaintedProgressCtrl::Darken(plat::Rgb(51, 50, 255)), plat::Rgb(0, 50, 204));
  CPaintedProgressCtrl bar;
  bar.SetBarColor(plat::Rgb(255, 128, 0));
  const C& c = bar.GetColors();
  EXPECT_EQ(c.light1, plat::Rgb(255, 179, 51));
  EXPECT_EQ(c.light2, plat::Rgb(255, 230, 102));
  EXPECT_EQ(c.light3, plat::Rgb(255, 230, 153));
  EXPECT_EQ(c.dark1, plat::Rgb(204, 77, 0));
  EXPECT_EQ(c.dark2, plat::Rgb(153, 26, 0));
  // Half-way from the button shadow to the dark shadow, rounding down.
  for (int shift : {0, 8, 16}) {
    const int sh = int(c.shadow >> shift & 255), dk = int(c.darkShadow >> shift & 255);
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
  bar.setValue(40);
  QImage shot = Shot(bar);
  EXPECT_EQ(At(shot, 8, 59), Face(bar));
  const plat::ColorRef row[16] = {c.dark1,  c.bar,    c.light1, c.light2, c.light3, c.light3, c.light3, c.light3,
                                  c.light3, c.light3, c.light3, c.light2, c.light1, c.bar,    c.dark1,  c.dark2};
  for (int x = 0; x < 16; ++x) EXPECT_EQ(At(shot, x, 80), row[x]) << x;
  EXPECT_EQ(At(shot, 8, 60), c.bar);    // top row
  EXPECT_EQ(At(shot, 8, 99), c.dark2);  // bottom row
  EXPECT_EQ(At(shot, 8, 98), c.dark1);

  bar.setValue(3);  // under 4 pixels: an outlined box
  shot = Shot(bar);
  EXPECT_EQ(At(shot, 0, 98), c.dark1);
  EXPECT_EQ(At(shot, 8, 97), c.dark1);
  EXPECT_EQ(At(shot, 8, 98), c.bar);
  EXPECT_EQ(At(shot, 15, 98), c.dark1);
}

TEST(PaintedProgressCtrl, SetBarColorRepaintsAtOnce) {
  CPaintedProgressCtrl bar;
  bar.resize(60, 12);
  bar.setValue(50);
  bar.show();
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
    EXPECT_GT(counter.paints, before);
    EXPECT_EQ(dlg.Bar()->value(), value);
  };
  expectPainted([&] { dlg.SetTotal(3); }, 0);
  expectPainted([&] { dlg.SetPos(1); }, 33);
  expectPainted([&] { dlg.SetPos(2); }, 67);
  expectPainted([&] { dlg.SetPos(3); }, 100);
  expectPainted([&] { dlg.SetPos(3); }, 100);
  expectPainted([&] { dlg.SetPos(-2); }, 0);
  dlg.SetTotal(200);
  expectPainted([&] { dlg.AddPos(1); }, 0);  // -1 of 200
  expectPainted([&] { dlg.AddPos(2); }, 1);
  dlg.Bar()->removeEventFilter(&counter);
}
