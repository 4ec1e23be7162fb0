/*
 * Builds a picture's caption line and draws text that contrasts with what lies under it.
 * DrawOutlinedText measures the text's box, has CaptionColorOver average the picture there, and
 * draws band, outline and letters in that order. The QImage overload paints on the frame and
 * passes the same frame as the picture to measure.
 */
#include "editor/browse/ui/ScreenText.h"

#include <QFontMetrics>
#include <QPainter>

#include "editor/browse/MultiViewLayout.h"
#include "editor/browse/SelectionModel.h"
#include "editor/shell/ExifTexts.h"
#include "imagelib/core/Dib.h"

QString ImageCaptionText(const std::string& path) {
  int w = 0, h = 0;
  CDib::GetSize(path.c_str(), w, h);
  std::string date, description;
  GetImageDateText(path.c_str(), date);
  GetImageDescription(path.c_str(), description);
  return QString::fromStdString(DisplayName(path)) + QStringLiteral(" %1x%2 ").arg(w).arg(h) +
         QString::fromStdString(date) + QLatin1Char(' ') + QString::fromStdString(description);
}

QFont CaptionFont() {
  QFont font(QStringLiteral("Small Fonts"));
  font.setPixelSize(14);
  return font;
}

QColor CaptionColorOver(const QImage& picture, QRect area) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  // The area may reach past the picture, and only the common part counts. Without one there is no
  // mean to take, and returning here also keeps n below from being zero.
  area = area.intersected(image.rect());
  if (area.isEmpty()) return Qt::white;
  // 64-bit sums, since 32 bits would overflow after some 16.8 million white pixels.
  uint64_t r = 0, g = 0, b = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      r += uint64_t(qRed(row[x]));
      g += uint64_t(qGreen(row[x]));
      b += uint64_t(qBlue(row[x]));
    }
  }
  const uint64_t n = uint64_t(area.width()) * uint64_t(area.height());
  // Red sits in the low byte: a mean of red 200, green 100 and blue 50 gives 0x3264C8.
  const plat::ColorRef mean = plat::ColorRef((r / n) | ((g / n) << 8) | ((b / n) << 16));
  return WhiteTextOver(mean) ? Qt::white : Qt::black;
}

void DrawOutlinedText(QPainter& p, const QImage& under, const QRect& area, int flags, const QString& text) {
  const QRect box = p.fontMetrics().boundingRect(area, flags, text).adjusted(-1, -1, 1, 1);
  // Measured before the band is filled, because under can be the very image being painted and the
  // band would shift its mean.
  const QColor letters = CaptionColorOver(under, box);
  const QColor outline = letters == QColor(Qt::white) ? Qt::black : Qt::white;
  // A half-transparent band of the outline colour under the box, so that
  // the letters stand out also where the picture under them is not the
  // box's mean (white letters over a bright sky beside dark trees).
  QColor band = outline;
  band.setAlpha(150);
  p.fillRect(box, band);
  p.setPen(outline);
  // The outline is the text drawn eight times, one pixel off in each direction; the letters go on
  // top last and cover the inside.
  static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const auto& o : kOffsets) p.drawText(area.translated(o[0], o[1]), flags, text);
  p.setPen(letters);
  p.drawText(area, flags, text);
}

void DrawOutlinedText(QImage& frame, const QFont& font, int x, int y, const QString& text) {
  const QFontMetrics fm(font);
  QPainter p(&frame);
  p.setFont(font);
  DrawOutlinedText(p, frame, QRect(x + 1, y + 1, fm.horizontalAdvance(text), fm.height()), 0, text);
}
