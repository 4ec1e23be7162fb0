/*
 * Decodes picture bytes held in memory. The general path writes them to a temporary file, because
 * the loader takes a path, and keeps the name's extension. The fitted path gives JPEG data
 * straight to the codec so that it can decode at reduced size, then scales whatever still exceeds
 * the square.
 */
#include "editor/browse/ImageBytes.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "editor/browse/ThumbThread.h"
#include "editor/shell/FileHelpers.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/ops/Dib24Work.h"

std::unique_ptr<CDib> DecodeImageBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) return nullptr;
  QTemporaryDir dir;
  if (!dir.isValid()) return nullptr;
  const std::string path = dir.path().toStdString() + "/picture" + PathExtension(name);
  {
    // The enclosing block ends the stream's life, so the data are flushed and the file closed
    // before LoadFile opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return nullptr;
  }
  auto image = std::make_unique<CDib>();
  if (!image->LoadFile(path.c_str())) return nullptr;
  return image;
}

std::unique_ptr<CDib> DecodeImageBytesFitted(const std::vector<uint8_t>& bytes, const std::string& name, int side) {
  side = std::max(1, side);
  std::unique_ptr<CDib> image;
  // FF D8 starts every JPEG stream; the upper limit keeps the length within the 32-bit count.
  if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes.size() < 0xFFFFFFFFu) {
    // The codec's blob: a 32-bit little-endian count, then the stream.
    std::vector<unsigned char> blob(bytes.size() + 4);
    const uint32_t n = uint32_t(bytes.size());
    // A length of 0x00012345 is stored as 45 23 01 00.
    for (int i = 0; i < 4; ++i) blob[size_t(i)] = (unsigned char)(n >> (8 * i));
    std::memcpy(blob.data() + 4, bytes.data(), bytes.size());
    CJpeg codec;
    int w = 0, h = 0;
    if (codec.GetSize(blob.data(), w, h) && w > 0 && h > 0)
      image = std::make_unique<CDib>(codec.LoadJPG_Mem(blob.data(), CThumbThread::JpegScale(w, h, side, side)));
  } else {
    image = DecodeImageBytes(bytes, name);
  }
  if (!image || !image->m_hBitmap || (image->Bits() != 24 && !image->Convert(24))) return nullptr;
  if (image->Width() <= side && image->Lines() <= side) return image;
  CDib24Work work;
  std::unique_ptr<CDib> fitted = work.Scale(*image, side, side, 1);
  return fitted && fitted->m_hBitmap ? std::move(fitted) : nullptr;
}
