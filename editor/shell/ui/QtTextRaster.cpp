#include "editor/shell/ui/QtTextRaster.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <cstring>

#include "imagelib/ops/PixelRows.h"

namespace {

QFont MakeFont(const TextFont& f) {
  QFont font(QString::fromStdString(f.face));
  font.setPixelSize(f.pixelHeight > 0 ? f.pixelHeight : 1);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QColor ToQColor(plat::ColorRef c) { return QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

}  // namespace

int CQtTextRaster::LogicalDpiY() {
  QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                             : nullptr;
  return s ? int(s->logicalDotsPerInchY() + 0.5) : 96;
}

plat::Size CQtTextRaster::Measure(const std::string& text, const TextFont& font) {
  const QFontMetrics fm(MakeFont(font));
  return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

bool CQtTextRaster::Draw(CDib& image, int x, int y, bool centred, const std::string& text, const TextFont& font,
                         plat::ColorRef colour, bool opaque, plat::ColorRef back) {
  const int bits = image.Bits();
  rastel::PixelRows rows;
  if ((bits != 8 && bits != 24) || !rastel::GetRows(image, bits, rows)) return false;
  QImage scratch(rows.width, rows.height, bits == 8 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
  if (scratch.isNull()) return false;
  const size_t used = size_t(rows.width) * size_t(bits / 8);
  for (int r = 0; r < rows.height; ++r) std::memcpy(scratch.scanLine(r), rows.Row(r), used);
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = MakeFont(font);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString s = QString::fromStdString(text);
    const int w = fm.horizontalAdvance(s);
    const int left = centred ? -w / 2 : 0;
    p.translate(x, y);
    p.rotate(-font.escapement / 10.0);  // escapement turns counter-clockwise
    const QColor fg = bits == 8 ? QColor(plat::RedOf(colour), plat::RedOf(colour), plat::RedOf(colour))
                                : ToQColor(colour);
    const QColor bg = bits == 8 ? QColor(plat::RedOf(back), plat::RedOf(back), plat::RedOf(back)) : ToQColor(back);
    if (opaque) p.fillRect(QRect(left, 0, w, fm.height()), bg);
    p.setPen(fg);
    p.drawText(left, fm.ascent(), s);
  }
  for (int r = 0; r < rows.height; ++r) std::memcpy(rows.Row(r), scratch.constScanLine(r), used);
  return true;
}
