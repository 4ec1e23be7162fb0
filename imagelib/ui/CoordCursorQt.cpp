// CCoordCursor's cursor object: the Qt side of the coordinate cursor.
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>

#include "imagelib/core/CoordCursor.h"

std::unique_ptr<QCursor> CCoordCursor::BuildCursor(int type, const std::vector<std::string>& lines) {
  try {
    if (!Layout(type, lines) || !QGuiApplication::instance()) return nullptr;
    // Qt's cursor bitmaps: mask 1 = drawn (AND 0); bitmap 1 = black, or
    // inverted where the mask is 0.
    std::vector<uint8_t> bitmap(m_And.size()), mask(m_And.size());
    for (size_t i = 0; i < m_And.size(); ++i) {
      mask[i] = uint8_t(~m_And[i]);
      bitmap[i] = uint8_t(~(m_And[i] ^ m_Xor[i]));
    }
    const QSize size(m_Width, m_Height);
    const QBitmap b = QBitmap::fromData(size, bitmap.data(), QImage::Format_Mono);
    const QBitmap m = QBitmap::fromData(size, mask.data(), QImage::Format_Mono);
    return std::make_unique<QCursor>(b, m, m_HotX, m_HotY);
  } catch (...) {
    return nullptr;
  }
}
