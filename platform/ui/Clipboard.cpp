#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <new>

#include "platform/PackedImage.h"
#include "platform/SectionStore.h"

namespace plat {

const char kDibMimeType[] = "application/x-kalvero-dib";

QImage PackedToImage(const uint8_t* data, size_t size) {
  PackedDib p;
  if (!ParsePackedDib(data, size, &p)) return QImage();
  HSection s = SectionFromPacked(p);
  if (!s) return QImage();
  const BmpInfoHeader& h = p.info->header;
  const int rows = h.height < 0 ? -h.height : h.height;
  QImage img(h.width, rows, QImage::Format_RGB32);
  bool ok = !img.isNull() && img.bytesPerLine() == RowBytes(h.width, 32);
  if (ok) {
    BmpInfoHeader top{};
    top.size = 40;
    top.width = h.width;
    top.height = -rows;
    top.planes = 1;
    top.bitCount = 32;
    ok = GetSectionBits(s, 0, rows, img.bits(), size_t(img.sizeInBytes()), reinterpret_cast<BmpInfo*>(&top)) ==
         rows;
  }
  DeleteSection(s);
  return ok ? img : QImage();
}

std::vector<uint8_t> ImageToPacked(const QImage& image) {
  if (image.isNull()) return {};
  const bool alpha = image.hasAlphaChannel();
  const QImage img = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
  if (img.isNull()) return {};
  const int bits = alpha ? 32 : 24;
  const int w = img.width(), rows = img.height();
  const size_t rowBytes = size_t(RowBytes(w, bits));
  std::vector<uint8_t> out;
  try {
    out.assign(40 + rowBytes * size_t(rows), 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  BmpInfoHeader h{};
  h.size = 40;
  h.width = w;
  h.height = rows;
  h.planes = 1;
  h.bitCount = uint16_t(bits);
  h.sizeImage = uint32_t(rowBytes * size_t(rows));
  std::memcpy(out.data(), &h, 40);
  const size_t used = size_t(w) * size_t(bits / 8);
  for (int y = 0; y < rows; ++y)
    std::memcpy(out.data() + 40 + size_t(rows - 1 - y) * rowBytes, img.constScanLine(y), used);
  return out;
}

QMimeData* DibMimeData(const uint8_t* packed, size_t size) {
  const QImage img = PackedToImage(packed, size);
  if (img.isNull()) return nullptr;
  auto* mime = new QMimeData;
  mime->setData(kDibMimeType, QByteArray(reinterpret_cast<const char*>(packed), qsizetype(size)));
  mime->setImageData(img);
  return mime;
}

bool SetClipboardDib(const uint8_t* packed, size_t size) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip) return false;
  QMimeData* mime = DibMimeData(packed, size);
  if (!mime) return false;
  clip->setMimeData(mime);  // the clipboard owns it
  return true;
}

std::vector<uint8_t> GetClipboardDib() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* mime = clip ? clip->mimeData() : nullptr;
  if (!mime) return {};
  if (mime->hasFormat(kDibMimeType)) {
    const QByteArray a = mime->data(kDibMimeType);
    return std::vector<uint8_t>(a.begin(), a.end());
  }
  if (mime->hasImage()) return ImageToPacked(qvariant_cast<QImage>(mime->imageData()));
  return {};
}

}  // namespace plat
