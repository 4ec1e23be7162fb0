#include "imagelib/core/MiniImage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/core/TargetFile.h"
#include "platform/File.h"

namespace {

// Keys longer than this (with the zero) are refused by Load, so none is made.
constexpr uint32_t kMaxKeyLength = 260;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

struct BlobFree {
  void operator()(unsigned char* p) const { std::free(p); }
};

}  // namespace

CMiniImage::CMiniImage() = default;

CMiniImage::~CMiniImage() { DeleteAll(); }

void CMiniImage::ADProgress(int, int) {}

int CMiniImage::SetSize(int width, int height) {
  if (width < 1 || height < 1) return 0;
  if (!m_Map.empty() && (width != m_Width || height != m_Height)) return 0;
  m_Width = width;
  m_Height = height;
  return 1;
}

int CMiniImage::GetFileDate(const char* path, std::string& text) {
  plat::File f;
  struct stat st;
  if (!path || !f.OpenRead(path) || ::stat(path, &st) != 0) return 0;
  std::tm tm{};
  const std::time_t t = st.st_mtime;
  if (!::localtime_r(&t, &tm)) return 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  text = buf;
  return 1;
}

int CMiniImage::CreateInternalName(const char* path, std::string& key) {
  std::string date;
  if (!GetFileDate(path, date)) return 0;
  const char* slash = std::strrchr(path, '/');
  std::string k = std::string(slash ? slash + 1 : path) + "_(" + date + ")";
  if (k.size() + 1 > kMaxKeyLength) return 0;
  for (char& c : k) c = char(std::toupper(static_cast<unsigned char>(c)));
  key = std::move(k);
  return 1;
}

std::vector<uint8_t> CMiniImage::Compress(CDib& src, int exact) {
  CDib* small = &src;
  std::unique_ptr<CDib> scaled;
  if (src.Width() != m_Width || src.Lines() != m_Height) {
    scaled = m_Exif.Scale(src, m_Width, m_Height, 1);
    if (!scaled) return {};
    small = scaled.get();
  }
  if (exact && (small->Width() != m_Width || small->Lines() != m_Height)) return {};
  std::unique_ptr<unsigned char, BlobFree> blob(m_Jpeg.SaveJPG_Mem(*small, m_Quality));
  if (!blob) return {};
  const uint32_t n = Le32(blob.get());
  return std::vector<uint8_t>(blob.get(), blob.get() + 4 + size_t(n));
}

int CMiniImage::AppendImage(const char* path, CDib* image, int exact) {
  try {
    std::string key;
    if (!CreateInternalName(path, key)) return 0;
    if (m_Map.count(key)) return 1;
    std::vector<uint8_t> blob;
    if (image) {
      if (image->Bits() != 24) return 0;
      blob = Compress(*image, exact);
    } else {
      CDib src;
      int w = 0, h = 0;
      const FileType kind = CDib::Identify(path);
      if (kind == FT_JPEG) {
        // The stored EXIF thumbnail when it covers the box, else the file
        // decoded at the smallest scale that still covers it.
        if (m_Exif.Read(path) && m_Exif.HasExif()) {
          std::unique_ptr<CDib> thumb = m_Exif.ReadThumb();
          if (thumb && thumb->Width() >= m_Width && thumb->Lines() >= m_Height) src.Init(thumb->Detach());
        }
        m_Exif.Cleanup();
        if (!src.m_hBitmap && m_Jpeg.GetSize(path, w, h)) {
          src.Init(m_Jpeg.LoadJPG(path, DecodeScale(w, h, m_Width, m_Height)));
        }
      } else if (kind == FT_JP2 && CJpeg2K::GetSize(path, w, h)) {
        // JPEG 2000 at the resolution level the JPEG rule picks.
        const int scale = DecodeScale(w, h, m_Width, m_Height);
        src.Init(CJpeg2K().LoadJP2(path, std::countr_zero(unsigned(scale))));
      } else {
        src.LoadFile(path);
      }
      if (src.m_hBitmap && src.Convert(24)) blob = Compress(src, exact);
    }
    if (blob.empty()) return 0;
    m_Map.emplace(key, std::move(blob));
    return 1;
  } catch (...) {
    return 0;
  }
}

int CMiniImage::DecodeScale(int w, int h, int boxWidth, int boxHeight) {
  int scale = 1;
  for (int k = 1; k <= 3; ++k) {
    const int div = 1 << (k - 1);
    if (w / div < 2 * boxWidth || h / div < 2 * boxHeight) break;
    scale = 1 << k;
  }
  return scale;
}

int CMiniImage::HasMini(const char* path) const {
  std::string key;
  return CreateInternalName(path, key) && m_Map.count(key) ? 1 : 0;
}

std::unique_ptr<CDib> CMiniImage::Decode(const std::vector<uint8_t>& blob) {
  std::vector<uint8_t> copy(blob);  // the decoder takes a mutable block
  auto d = std::make_unique<CDib>(m_Jpeg.LoadJPG_Mem(copy.data(), 1));
  if (!d->m_hBitmap) return nullptr;
  return d;
}

std::unique_ptr<CDib> CMiniImage::GetMini(const char* path) {
  try {
    std::string key;
    if (!CreateInternalName(path, key)) return nullptr;
    if (!m_Map.count(key) && !AppendImage(path, nullptr, 0)) return nullptr;
    auto it = m_Map.find(key);
    return it == m_Map.end() ? nullptr : Decode(it->second);
  } catch (...) {
    return nullptr;
  }
}

std::unique_ptr<CDib> CMiniImage::GetMini(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  try {
    auto it = m_Map.begin();
    std::advance(it, index);
    return Decode(it->second);
  } catch (...) {
    return nullptr;
  }
}

int CMiniImage::Save(const char* path) {
  if (m_Map.empty() || !path) return 0;
  plat::File f;
  if (!CTargetFile::Open(f, path)) return 0;
  for (const auto& [key, blob] : m_Map) {
    uint8_t len[4];
    PutLe32(len, uint32_t(key.size() + 1));
    if (!f.Write(len, 4) || !f.Write(key.c_str(), key.size() + 1) || !f.Write(blob.data(), blob.size()))
      return 0;  // the temporary file is removed, the old collection kept
  }
  return f.Commit() ? 1 : 0;
}

int CMiniImage::Load(const char* path) {
  try {
    plat::File f;
    if (!path || !f.OpenRead(path)) return 0;
    const int64_t size = f.Length();
    if (size < 0) return 0;
    int64_t pos = 0;
    for (;;) {
      uint8_t b[4];
      if (size - pos < 4 || !f.ReadExact(b, 4)) return 1;
      pos += 4;
      const uint32_t keyLen = Le32(b);
      if (keyLen < 1 || keyLen > kMaxKeyLength || int64_t(keyLen) + 4 > size - pos) return 0;
      std::string key(keyLen, '\0');
      if (!f.ReadExact(key.data(), keyLen) || key.back() != '\0') return 0;
      key.pop_back();
      pos += keyLen;
      if (!f.ReadExact(b, 4)) return 0;
      pos += 4;
      const uint32_t n = Le32(b);
      if (int64_t(n) > size - pos) return 0;
      std::vector<uint8_t> blob(4 + size_t(n));
      std::memcpy(blob.data(), b, 4);
      if (!f.ReadExact(blob.data() + 4, n)) return 0;
      pos += n;
      m_Map.emplace(std::move(key), std::move(blob));  // an existing entry stays
    }
  } catch (...) {
    return 0;
  }
}

void CMiniImage::DeleteAll() { m_Map.clear(); }

std::vector<std::string> CMiniImage::GetLDir(const std::string& folder, const char* const* exts) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  std::vector<std::string> all;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    struct stat st;
    if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) all.push_back(name);
  }
  ::closedir(dir);
  std::sort(all.begin(), all.end());
  for (const char* const* ext = exts; *ext; ++ext)
    for (const std::string& name : all)
      if (plat::FileExtension(name) == *ext) names.push_back(name);
  return names;
}

int CMiniImage::AppendDir(const char* folder, int exact) {
  if (!folder) return 0;
  try {
    static const char* const kExts[] = {".jpg", ".bmp", ".tif", ".png", nullptr};
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const std::vector<std::string> names = GetLDir(dir, kExts);
    if (names.empty()) return 0;
    const int n = int(names.size());
    for (int i = 0; i < n; ++i) {
      AppendImage((dir + "/" + names[size_t(i)]).c_str(), nullptr, exact);
      ADProgress(i, n);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}
