#include "editor/browse/DevILImport.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <fstream>
#include <mutex>

#include "imagelib/ops/Paint24.h"

namespace {

std::mutex& DevILLock() {
  static std::mutex m;
  return m;
}

// Largest side accepted from a file, as for the library's own decoders.
constexpr ILint kMaxSide = 65535;

// A DevIL image generated and bound for one call, deleted on every path.
class BoundImage {
 public:
  BoundImage() {
    ilGenImages(1, &id_);
    ilBindImage(id_);
  }
  ~BoundImage() {
    ilBindImage(0);
    ilDeleteImages(1, &id_);
  }
  BoundImage(const BoundImage&) = delete;
  BoundImage& operator=(const BoundImage&) = delete;

 private:
  ILuint id_ = 0;
};

// The bound image's rows into a new 24-bit image, in reverse order when
// flipped.
std::unique_ptr<CDib> CopyOut(int width, int height, bool flipped = false) {
  auto out = std::make_unique<CDib>();
  CPaint24 p;
  if (!out->Create(width, height, 24) || !p.Init(*out)) return nullptr;
  for (int y = 0; y < height; ++y) {
    unsigned char* row = p.Adr(0, flipped ? height - 1 - y : y);
    if (!ilCopyPixels(0, ILuint(y), 0, ILuint(width), 1, 1, IL_BGR, IL_UNSIGNED_BYTE, row)) return nullptr;
  }
  return out;
}

// DevIL 1.7.8 hands every Targa file over as if its rows were stored top
// first; those whose descriptor (byte 17, bit 5 clear) says bottom first
// come out upside down.
bool BottomUpTarga(const char* path) {
  if (ilDetermineType(path) != IL_TGA) return false;
  std::ifstream f(path, std::ios::binary);
  char header[18];
  if (!f.read(header, sizeof header)) return false;
  return (static_cast<unsigned char>(header[17]) & 0x20) == 0;
}

}  // namespace

CDevILImport::CDevILImport() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::lock_guard<std::mutex> lock(DevILLock());
    ilInit();
    iluInit();
  });
}

std::unique_ptr<CDib> CDevILImport::LoadFile(const char* path) {
  if (!path || !*path) return nullptr;
  std::lock_guard<std::mutex> lock(DevILLock());
  BoundImage image;
  ilEnable(IL_ORIGIN_SET);
  ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
  if (!ilLoadImage(path)) {
    ilGetError();
    return nullptr;
  }
  const ILint w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  return CopyOut(w, h, BottomUpTarga(path));
}

std::unique_ptr<CDib> CDevILImport::Scale(CDib& image, int width, int height, int filter) {
  CPaint24 src;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !src.Init(image)) return nullptr;
  std::lock_guard<std::mutex> lock(DevILLock());
  // Rows are set and read in the image's own order: with the origin setting
  // on, DevIL 1.7.8 moves single-row transfers of a made image to other rows.
  ilDisable(IL_ORIGIN_SET);
  BoundImage bound;
  if (!ilTexImage(ILuint(src.width), ILuint(src.height), 1, 3, IL_BGR, IL_UNSIGNED_BYTE, nullptr)) {
    ilGetError();
    return nullptr;
  }
  for (int y = 0; y < src.height; ++y)
    ilSetPixels(0, ILint(y), 0, ILuint(src.width), 1, 1, IL_BGR, IL_UNSIGNED_BYTE, src.Adr(0, y));
  iluImageParameter(ILU_FILTER, ILenum(filter));
  if (!iluScale(ILuint(width), ILuint(height), 1)) {
    ilGetError();
    return nullptr;
  }
  return CopyOut(width, height);
}
