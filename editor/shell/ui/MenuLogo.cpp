/*
 * Builds the logo strip as an image and paints it over the left edge of a menu, anew at each paint
 * event to fit the current height.
 */
#include "editor/shell/ui/MenuLogo.h"

#include <QPainter>

QImage MakeMenuLogo(QSize strip, QColor buttonFace, const QImage& bitmap) {
  if (bitmap.isNull() || strip.isEmpty()) return {};
  QImage image(strip, QImage::Format_RGB888);
  image.fill(Qt::white);
  const bool showBitmap = bitmap.height() < strip.height();
  // A strip 100 high with a bitmap 60 high leaves 40 gradient rows, and the bitmap starts at y 40.
  const int rows = showBitmap ? strip.height() - bitmap.height() : strip.height();
  const int top[3] = {buttonFace.red() * 8 / 10, buttonFace.green() * 8 / 10, buttonFace.blue() * 8 / 10};
  for (int i = 0; i < rows; ++i) {
    int c[3];
    // A channel of 240 starts at 192; over 5 rows it runs 192, 207, 223, 239, 255. A single row
    // takes the top colour, as rows - 1 would divide by zero.
    for (int k = 0; k < 3; ++k) c[k] = rows > 1 ? top[k] + (255 - top[k]) * i / (rows - 1) : top[k];
    uchar* line = image.scanLine(i);
    for (int x = 0; x < strip.width(); ++x)
      for (int k = 0; k < 3; ++k) line[x * 3 + k] = uchar(c[k]);
  }
  if (showBitmap) {
    QPainter painter(&image);
    painter.drawImage(0, strip.height() - bitmap.height(), bitmap);
  }
  return image;
}

CLogoMenu::CLogoMenu(QWidget* parent) : QMenu(parent) {
  // Not deleted on close: its owner runs commands after exec() returns, and
  // a command that handles events would otherwise delete it under them.
  setContentsMargins(kStripWidth, 0, 0, 0);
}

void CLogoMenu::paintEvent(QPaintEvent* event) {
  // The menu paints first; the constructor's left margin keeps its entries clear of the strip.
  QMenu::paintEvent(event);
  const QImage logo = MakeMenuLogo(QSize(kStripWidth, height()), palette().color(QPalette::Button),
                                   QImage(QStringLiteral(":/kalvero/146")));
  if (logo.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, logo);
}
