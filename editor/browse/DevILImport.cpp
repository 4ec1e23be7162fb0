#include "editor/browse/DevILImport.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "imagelib/ops/FilteredScale.h"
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
// flipped. The image is made blue-green-red bytes first and its rows are
// read from its own data: DevIL's row copy with a conversion reads past the
// rows of grey and 16-bit pictures.
std::unique_ptr<CDib> CopyOut(int width, int height, bool flipped = false) {
  if ((ilGetInteger(IL_IMAGE_FORMAT) != IL_BGR || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE) &&
      !ilConvertImage(IL_BGR, IL_UNSIGNED_BYTE)) {
    ilGetError();
    return nullptr;
  }
  const size_t stride = size_t(width) * 3;
  const ILubyte* data = ilGetData();
  if (!data || ilGetInteger(IL_IMAGE_WIDTH) != width || ilGetInteger(IL_IMAGE_HEIGHT) != height ||
      uint64_t(ilGetInteger(IL_IMAGE_SIZE_OF_DATA)) < uint64_t(stride) * uint64_t(height))
    return nullptr;
  // Rows in the order DevIL's copy gives them: turned when the origin
  // setting is on and the image's origin differs from it.
  if (ilIsEnabled(IL_ORIGIN_SET) && ilGetInteger(IL_IMAGE_ORIGIN) != ilGetInteger(IL_ORIGIN_MODE)) flipped = !flipped;
  auto out = std::make_unique<CDib>();
  CPaint24 p;
  if (!out->Create(width, height, 24) || !p.Init(*out)) return nullptr;
  for (int y = 0; y < height; ++y)
    std::memcpy(p.Adr(0, flipped ? height - 1 - y : y), data + size_t(y) * stride, stride);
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

uint32_t BigEndian(const unsigned char* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// A Photoshop file ends before its merged image's compression field or,
// packed, before the table of its rows' byte counts.
bool PsdCutShort(std::ifstream& f, uint64_t size) {
  unsigned char h[26];
  if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return true;
  if (BigEndian(h + 4, 2) != 1) return false;  // not a version DevIL reads
  const uint64_t channels = BigEndian(h + 12, 2), height = BigEndian(h + 14, 4);
  uint64_t at = sizeof h;
  for (int section = 0; section < 3; ++section) {  // colour data, resources, layers
    unsigned char n[4];
    if (at + 4 > size || !f.seekg(std::streamoff(at)) || !f.read(reinterpret_cast<char*>(n), 4)) return true;
    at += 4 + uint64_t(BigEndian(n, 4));
  }
  unsigned char c[2];
  if (at + 2 > size || !f.seekg(std::streamoff(at)) || !f.read(reinterpret_cast<char*>(c), 2)) return true;
  return BigEndian(c, 2) == 1 && at + 2 + channels * height * 2 > size;
}

// A binary grey or colour PNM ("P5", "P6") ends inside its pixels or has
// 16-bit samples.
bool PnmCutShort(std::ifstream& f, uint64_t size, int channels) {
  std::string head(4096, '\0');
  f.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(f.gcount()));
  size_t at = 2;
  uint64_t v[3] = {};
  for (uint64_t& value : v) {
    for (;;) {
      while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
      if (at >= head.size() || head[at] != '#') break;
      while (at < head.size() && head[at] != '\n') ++at;
    }
    if (at >= head.size() || !std::isdigit(static_cast<unsigned char>(head[at]))) return false;  // DevIL's to judge
    for (; at < head.size() && std::isdigit(static_cast<unsigned char>(head[at])) && value < (1u << 30); ++at)
      value = value * 10 + uint64_t(head[at] - '0');
  }
  // DevIL's image of a 16-bit file is shorter than its size says.
  if (v[2] > 255) return true;
  return at + 1 + v[0] * v[1] * uint64_t(channels) > size;
}

// DevIL reads past the end of a Photoshop file whose sections are cut
// short, frees twice after a binary PNM whose pixels are, and makes too
// short an image of a 16-bit PNM: such files are refused before it sees
// them.
bool CutShort(const char* path) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  std::ifstream f(path, std::ios::binary);
  char magic[4];
  if (ec || !f.read(magic, sizeof magic)) return false;
  f.seekg(0);
  if (std::string(magic, 4) == "8BPS") return PsdCutShort(f, size);
  if (magic[0] == 'P' && (magic[1] == '5' || magic[1] == '6')) return PnmCutShort(f, size, magic[1] == '5' ? 1 : 3);
  return false;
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
  if (CutShort(path)) return nullptr;
  const auto clearErrors = [] {
    while (ilGetError() != IL_NO_ERROR) {
    }
  };
  clearErrors();
  // A file that ends early may load with a read error noted: a picture
  // with made-up rows is no picture.
  const ILboolean loaded = ilLoadImage(path);
  if (ilGetError() != IL_NO_ERROR || !loaded) {
    clearErrors();
    return nullptr;
  }
  const ILint w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  return CopyOut(w, h, BottomUpTarga(path));
}

std::unique_ptr<CDib> CDevILImport::Scale(CDib& image, int width, int height, int filter) {
  CPaint24 src;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !src.Init(image)) return nullptr;
  // ILU's iluScale samples the nearest pixel whatever the filter: the
  // kernel filters from box to Mitchell are the library's own.
  if (filter >= ILU_SCALE_BOX && filter <= ILU_SCALE_MITCHELL)
    return rastel::FilteredScale(image, width, height, rastel::ScaleKernel(filter - ILU_SCALE_BOX));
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
