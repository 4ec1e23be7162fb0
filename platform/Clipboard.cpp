/*
 * Checks packed bitmaps and moves them between raw bytes, sections, QImage and the clipboard.
 * ParsePackedDib validates a block and yields pointers into it, SectionFromPacked decodes that
 * view into a new section, and PackedToImage chains the two and reads the section back as a
 * picture. ImageToPacked goes the other way. Copying needs a block that decodes, because
 * DibMimeData offers both the bytes and the picture, while pasting prefers the private bytes and
 * falls back to ImageToPacked. Failure comes back as false, null or an empty result.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <new>

#include "platform/PackedImage.h"
#include "platform/SectionStore.h"

namespace plat {

const char kDibMimeType[] = "application/x-kalvero-dib";

namespace {

// Largest width or height accepted from another program's data.
constexpr int32_t kMaxDimension = 65535;

}  // namespace

bool ParsePackedDib(const uint8_t* data, size_t size, PackedDib* out, size_t pixelOffset) {
  if (!data || !out || size < 40) return false;
  *out = PackedDib{};
  const auto* info = reinterpret_cast<const BmpInfo*>(data);
  BmpInfoHeader h;
  std::memcpy(&h, data, 40);
  if (h.size < 40 || h.size > 124 || h.size > size) return false;
  if (h.width <= 0 || h.width > kMaxDimension || h.height == 0 || h.height < -kMaxDimension ||
      h.height > kMaxDimension)
    return false;
  const int bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  size_t offset = h.size;
  if (bits <= 8) {
    if (h.clrUsed > (1u << bits)) return false;
    // A count of 0 means a full table: a 4-bit picture then has 16 entries, taking 64 bytes.
    out->colorCount = h.clrUsed ? int(h.clrUsed) : (1 << bits);
    if (offset + size_t(out->colorCount) * 4 > size) return false;
    out->colors = reinterpret_cast<const RgbQuad*>(data + offset);
    offset += size_t(out->colorCount) * 4;
  }
  switch (h.compression) {
    case kCompNone: break;
    case kCompBitFields:
      if (bits != 16 && bits != 32) return false;
      // A 40-byte header has its three masks behind it, so pixels start at 52 or later; longer
      // headers must reach byte 52 to hold the masks themselves.
      if (h.size == 40) offset += 12;
      if (h.size < 52 && h.size != 40) return false;
      break;
    case kCompRle8:
      if (bits != 8 || h.height < 0) return false;
      break;
    case kCompRle4:
      if (bits != 4 || h.height < 0) return false;
      break;
    default: return false;
  }
  // A caller that knows where the pixels start may leave a gap after the tables, but may not point
  // into them.
  if (pixelOffset) {
    if (pixelOffset < offset) return false;
    offset = pixelOffset;
  }
  if (offset > size) return false;
  out->pixels = data + offset;
  out->pixelBytes = size - offset;
  // Uncompressed rows must all be present: 10 by 10 pixels at 24 bits need 32 * 10 = 320 bytes.
  // The length of run-length data can't be told from the header, so it only has to be non-empty.
  if (h.compression == kCompNone || h.compression == kCompBitFields) {
    const uint64_t rows = uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    if (uint64_t(RowBytes(h.width, bits)) * rows > out->pixelBytes) return false;
  } else if (out->pixelBytes == 0) {
    return false;
  }
  out->info = info;
  return true;
}

HSection SectionFromPacked(const PackedDib& p) {
  if (!p.info) return nullptr;
  const BmpInfoHeader& h = p.info->header;
  // A 40-byte header with the colour table or masks behind it, uncompressed.
  std::vector<uint8_t> block(40 + 256 * 4, 0);
  BmpInfoHeader plain = h;
  plain.size = 40;
  if (plain.compression != kCompBitFields) plain.compression = kCompNone;
  std::memcpy(block.data(), &plain, 40);
  // The masks sit at byte 40 either way, behind a short header or inside a longer one, so one copy
  // serves both.
  if (h.bitCount <= 8)
    std::memcpy(block.data() + 40, p.colors, size_t(p.colorCount) * 4);
  else if (h.compression == kCompBitFields)
    std::memcpy(block.data() + 40, reinterpret_cast<const uint8_t*>(p.info) + 40, 12);
  const auto* info = reinterpret_cast<const BmpInfo*>(block.data());
  HSection s = CreateSection(info);
  if (!s) return nullptr;
  const int rows = h.height < 0 ? -h.height : h.height;
  // The pixels go in with their own header, not the plain one, since they may still be run-length
  // coded. A partial transfer drops the section.
  if (SetSectionBits(s, 0, rows, p.pixels, p.pixelBytes, p.info) != rows) {
    DeleteSection(s);
    return nullptr;
  }
  return s;
}

QImage PackedToImage(const uint8_t* data, size_t size) {
  PackedDib p;
  if (!ParsePackedDib(data, size, &p)) return QImage();
  HSection s = SectionFromPacked(p);
  if (!s) return QImage();
  const BmpInfoHeader& h = p.info->header;
  const int rows = h.height < 0 ? -h.height : h.height;
  QImage img(h.width, rows, QImage::Format_RGB32);
  // The rows are written into the image as one block, which works only if both sides use the same
  // row length.
  bool ok = !img.isNull() && img.bytesPerLine() == RowBytes(h.width, 32);
  if (ok) {
    BmpInfoHeader top{};
    top.size = 40;
    top.width = h.width;
    // The negative height asks for the top row first, the order in which QImage keeps its rows.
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
  // Only the pixel bytes are copied; the padding stays zero. Three 24-bit pixels use 9 of the 12
  // bytes in a row.
  const size_t used = size_t(w) * size_t(bits / 8);
  // Rows are stored bottom-up, so image row 0 lands in the last row of the block.
  for (int y = 0; y < rows; ++y)
    std::memcpy(out.data() + 40 + size_t(rows - 1 - y) * rowBytes, img.constScanLine(y), used);
  return out;
}

QMimeData* DibMimeData(const uint8_t* packed, size_t size) {
  const QImage img = PackedToImage(packed, size);
  if (img.isNull()) return nullptr;
  auto* mime = new QMimeData;
  // QByteArray copies the bytes, so the caller's buffer may go away afterwards.
  mime->setData(kDibMimeType, QByteArray(reinterpret_cast<const char*>(packed), qsizetype(size)));
  mime->setImageData(img);
  return mime;
}

bool SetClipboardDib(const uint8_t* packed, size_t size) {
  // A null or console-only application object fails this cast, and the clipboard needs a GUI
  // application.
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

// Reads a whole embedded file: module "app" and id 5 give ":/app/5.bmp". A missing one gives an
// empty result.
std::vector<uint8_t> ReadResource(const char* module, int id) {
  if (!module) return {};
  QFile f(QStringLiteral(":/%1/%2.bmp").arg(QString::fromUtf8(module)).arg(id));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray a = f.readAll();
  return std::vector<uint8_t>(a.begin(), a.end());
}

}  // namespace plat
