#include "editor/print/ui/PrinterOutputDraw.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "editor/shell/ui/FontHeight.h"
#include "imagelib/ops/PixelRows.h"
#include "platform/File.h"

QImage DibRowsToImage(const CDib& dib, int top, int bottom, int width) {
  rastel::PixelRows rows;
  if (!rastel::GetRows(dib, 24, rows)) return {};
  top = std::clamp(top, 0, rows.height);
  bottom = std::clamp(bottom, top, rows.height);
  width = std::clamp(width, 0, rows.width);
  if (bottom <= top || width <= 0) return {};
  QImage out(width, bottom - top, QImage::Format_BGR888);
  if (out.isNull()) return {};
  for (int y = top; y < bottom; ++y) std::memcpy(out.scanLine(y - top), rows.Row(y), size_t(width) * 3);
  return out;
}

std::unique_ptr<CDib> ImageToDib(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_BGR888);
  auto dib = rastel::NewImage(src.width(), -src.height(), 24);
  rastel::PixelRows rows;
  if (src.isNull() || !dib || !rastel::GetRows(*dib, 24, rows)) return nullptr;
  for (int y = 0; y < src.height(); ++y) std::memcpy(rows.Row(y), src.constScanLine(y), size_t(src.width()) * 3);
  return dib;
}

bool ReadSideText(const std::string& path, std::string* text) {
  if (!plat::ReadWholeFile(path, text, size_t(16) << 20)) return false;
  if (!text->empty() && text->back() == '\0') text->pop_back();
  return true;
}

void DrawTextElement(QPainter& painter, const CPrintElement& e, const QRect& r, const std::string& text) {
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  if (!e.Transparent) painter.fillRect(r, ColorOf(e.BColor));
  const int height = e.TextSizeX > 0 ? int(int64_t(r.width()) * e.FontSize / e.TextSizeX) : e.FontSize;
  painter.setFont(MakeHeightFont(e.FontName, -std::max(1, height), e.Bold != 0, e.Italic != 0, e.Underline != 0));
  painter.setPen(ColorOf(e.TColor));
  QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  s.remove(QLatin1Char('\r'));
  painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, s);
  painter.restore();
}
