// JPEG and PNG payloads of BMP files, through the JPEG and PNG codecs.
#include "imagelib/core/DibPayload.h"

#include <cstdlib>
#include <cstring>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/JpegStream.h"
#include "imagelib/core/Png.h"

namespace {

// The stream in blob form: [32-bit little-endian count][bytes]; freed by the caller.
unsigned char* MakeBlob(const std::vector<uint8_t>& stream) {
  if (stream.size() > UINT32_MAX - 4) return nullptr;
  auto* blob = static_cast<unsigned char*>(std::malloc(stream.size() + 4));
  if (!blob) return nullptr;
  const uint32_t n = uint32_t(stream.size());
  CJpegStream::SetBlobCount(blob, n);
  if (n) std::memcpy(blob + 4, stream.data(), n);
  return blob;
}

// The bytes of a blob, which is freed.
std::vector<uint8_t> TakeStream(unsigned char* blob) {
  std::vector<uint8_t> out;
  if (!blob) return out;
  const uint32_t n = CJpegStream::BlobCount(blob);
  try {
    out.assign(blob + 4, blob + 4 + n);
  } catch (...) {
    out.clear();
  }
  std::free(blob);
  return out;
}

}  // namespace

plat::HSection DecodeJpegPayload(const std::vector<uint8_t>& stream) {
  unsigned char* blob = MakeBlob(stream);
  if (!blob) return nullptr;
  CJpeg jpeg;
  plat::HSection s = jpeg.LoadJPG_Mem(blob, 1);
  std::free(blob);
  return s;
}

plat::HSection DecodePngPayload(const std::vector<uint8_t>& stream) {
  unsigned char* blob = MakeBlob(stream);
  if (!blob) return nullptr;
  CPng png;
  plat::HSection s = png.LoadPNG_Mem(blob);
  std::free(blob);
  return s;
}

std::vector<uint8_t> EncodeJpegPayload(const CDib& dib, int quality) {
  CJpeg jpeg;
  jpeg.m_Subsample = dib.m_JpegSubsample;
  return TakeStream(jpeg.SaveJPG_Mem(dib.m_hBitmap, quality));
}

std::vector<uint8_t> EncodePngPayload(const CDib& dib) {
  CPng png;
  return TakeStream(png.SavePNG_Mem(dib.m_hBitmap));
}
