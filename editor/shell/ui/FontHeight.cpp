#include "editor/shell/ui/FontHeight.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <cstdlib>

namespace {
int CellOf(QFont font, int pixelSize) {
  font.setPixelSize(pixelSize);
  const QFontMetrics fm(font);
  return fm.ascent() + fm.descent();
}
}  // namespace

int CellHeightToPixelSize(const QFont& font, int cellHeight) {
  if (cellHeight <= 1) return 1;
  // The cell grows about linearly with the size: estimate from a large
  // size, then step to the nearest size that gives the cell.
  constexpr int kRef = 200;
  const int refCell = CellOf(font, kRef);
  int size = refCell > 0 ? (cellHeight * kRef + refCell / 2) / refCell : cellHeight;
  if (size < 1) size = 1;
  for (int i = 0; i < 8 && size > 1 && CellOf(font, size) > cellHeight; ++i) --size;
  for (int i = 0; i < 8 && CellOf(font, size + 1) <= cellHeight; ++i) ++size;
  // Nearest of size and size + 1.
  const int below = CellOf(font, size), above = CellOf(font, size + 1);
  return std::abs(above - cellHeight) < std::abs(cellHeight - below) ? size + 1 : size;
}

QFont MakeHeightFont(const std::string& face, int height, bool bold, bool italic, bool underline) {
  QFont font(QString::fromStdString(face));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);  // 700 / 400
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  if (height == 0) height = -12;
  font.setPixelSize(height < 0 ? -height : CellHeightToPixelSize(font, height));
  return font;
}

QString ResolvedFamily(const std::string& face) { return QFontInfo(QFont(QString::fromStdString(face))).family(); }
