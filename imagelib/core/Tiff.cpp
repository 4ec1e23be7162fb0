#include "imagelib/core/Tiff.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/PixelLimit.h"
#include "imagelib/core/TargetFile.h"
#include "imagelib/core/TiffLibrary.h"
#include "platform/File.h"
#include "platform/SectionStore.h"

namespace {

// Largest single allocation libtiff may make for us (strip and tile buffers).
constexpr tmsize_t kMaxLibtiffAlloc = tmsize_t(512) << 20;

struct TiffCloser {
  void operator()(TIFF* t) const { Libtiff()->TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// A resolution tag in dots per inch: unit 2 inch, 3 centimetre, else 0.
int32_t Dpi(const TiffFunctions& lib, TIFF* t, ttag_t tag, uint16_t unit) {
  float v = 0;
  if (!lib.TIFFGetField(t, tag, &v)) return 0;
  double dpi = unit == RESUNIT_INCH ? v : unit == RESUNIT_CENTIMETER ? v * 2.54 : 0.0;
  if (!std::isfinite(dpi) || dpi < 0 || dpi > 2e9) return 0;
  return int32_t(std::lround(dpi));
}

// libtiff's client interface over an open plat::File.
plat::File& Out(thandle_t h) { return *static_cast<plat::File*>(h); }

tmsize_t FileRead(thandle_t h, void* buf, tmsize_t n) {
  return n < 0 ? -1 : tmsize_t(Out(h).Read(buf, size_t(n)));
}

toff_t FileSeek(thandle_t h, toff_t off, int whence) {
  std::FILE* f = Out(h).Stream();
  if (!f || ::fseeko(f, off_t(off), whence) != 0) return toff_t(-1);
  return toff_t(::ftello(f));
}

int FileClose(thandle_t) { return 0; }

// A file written through libtiff's client interface into memory: libtiff
// writes the directory last and then goes back to the header, a pattern some
// file systems lose, so the finished file goes out front to back in one go.
struct MemoryTarget {
  std::vector<uint8_t> data;
  uint64_t pos = 0;
};

MemoryTarget& Target(thandle_t h) { return *static_cast<MemoryTarget*>(h); }

tmsize_t TargetRead(thandle_t h, void* buf, tmsize_t n) {
  MemoryTarget& m = Target(h);
  if (n < 0) return -1;
  const uint64_t left = m.pos < m.data.size() ? m.data.size() - m.pos : 0;
  const size_t got = size_t(std::min<uint64_t>(left, uint64_t(n)));
  if (got) std::memcpy(buf, m.data.data() + m.pos, got);
  m.pos += got;
  return tmsize_t(got);
}

tmsize_t TargetWrite(thandle_t h, void* buf, tmsize_t n) {
  MemoryTarget& m = Target(h);
  if (n < 0 || m.pos > SIZE_MAX - uint64_t(n)) return -1;
  try {
    if (m.pos + uint64_t(n) > m.data.size()) m.data.resize(size_t(m.pos + uint64_t(n)));
  } catch (...) {
    return -1;
  }
  if (n) std::memcpy(m.data.data() + m.pos, buf, size_t(n));
  m.pos += uint64_t(n);
  return n;
}

toff_t TargetSeek(thandle_t h, toff_t off, int whence) {
  MemoryTarget& m = Target(h);
  const int64_t base = whence == SEEK_CUR ? int64_t(m.pos) : whence == SEEK_END ? int64_t(m.data.size()) : 0;
  const int64_t to = base + int64_t(off);
  if (to < 0) return toff_t(-1);
  m.pos = uint64_t(to);
  return toff_t(to);
}

toff_t TargetSize(thandle_t h) { return toff_t(Target(h).data.size()); }

int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

// A file read through libtiff's client interface: reads and seeks on the
// open plat::File, the strips and tiles through a private read-only mapping
// of it that the band loop releases as it goes, so the file's pages never
// pile up beside the section. libtiff's mapped path is kept on purpose: its
// unmapped reads render some damaged tiled files differently.
struct ReadSource {
  plat::File* file;
  void* base = nullptr;
  size_t size = 0;
  // Drops the mapped pages from memory; later reads fault them back in.
  void Release() const {
    if (base) ::madvise(base, size, MADV_DONTNEED);
  }
};

ReadSource& Source(thandle_t h) { return *static_cast<ReadSource*>(h); }

tmsize_t SourceRead(thandle_t h, void* buf, tmsize_t n) { return FileRead(Source(h).file, buf, n); }
tmsize_t SourceWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t SourceSeek(thandle_t h, toff_t off, int whence) { return FileSeek(Source(h).file, off, whence); }
toff_t SourceSize(thandle_t h) {
  const int64_t n = Source(h).file->Length();
  return n < 0 ? 0 : toff_t(n);
}

int SourceMap(thandle_t h, void** base, toff_t* size) {
  ReadSource& s = Source(h);
  std::FILE* f = s.file->Stream();
  const int64_t n = s.file->Length();
  if (!f || n <= 0 || uint64_t(n) > SIZE_MAX) return 0;
  void* p = ::mmap(nullptr, size_t(n), PROT_READ, MAP_PRIVATE, ::fileno(f), 0);
  if (p == MAP_FAILED) return 0;
  s.base = p;
  s.size = size_t(n);
  *base = p;
  *size = toff_t(n);
  return 1;
}

void SourceUnmap(thandle_t h, void* base, toff_t size) {
  ReadSource& s = Source(h);
  ::munmap(base, size_t(size));
  if (base == s.base) s.base = nullptr;
}

// libtiff on src, whose file is open for reading; name is the file's name
// in libtiff's messages.
TiffPtr OpenForReading(const TiffFunctions& lib, ReadSource& src, const char* name) {
  if (!src.file->IsOpen() || !src.file->Seek(0)) return nullptr;
  TIFFOpenOptions* opts = lib.TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  lib.TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxLibtiffAlloc);
  TiffPtr t(lib.TIFFClientOpenExt(name ? name : "", "r", &src, SourceRead, SourceWrite, SourceSeek, FileClose,
                              SourceSize, SourceMap, SourceUnmap, opts));
  lib.TIFFOpenOptionsFree(opts);
  return t;
}

// Renders the picture band by band (a strip or a row of tiles at a time)
// through libtiff's RGBA renderer straight into the section, so only one
// band's raster lives beside it. Errors inside the data do not stop it;
// what a damaged file leaves unread stays black.
bool ReadRgbaInto(const TiffFunctions& lib, TIFF* t, uint32_t w, uint32_t h, CDib& dib, const ReadSource& source) {
  char msg[1024];
  TIFFRGBAImage img;
  if (!lib.TIFFRGBAImageOK(t, msg) || !lib.TIFFRGBAImageBegin(&img, t, 0, msg)) return false;
  struct End {
    TIFFRGBAImage* i;
    ~End() { Libtiff()->TIFFRGBAImageEnd(i); }
  } end{&img};
  uint32_t band = 0;
  if (img.orientation != ORIENTATION_TOPLEFT) {
    band = h;  // the renderer turns other row orders over the whole picture only
  } else {
    if (lib.TIFFIsTiled(t)) {
      lib.TIFFGetField(t, TIFFTAG_TILELENGTH, &band);
    } else if (!lib.TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &band)) {
      band = h;
    }
    // A band of a whole huge strip is cut: the raster stays bounded.
    const uint32_t maxBand = std::max<uint32_t>(1, uint32_t((size_t(16) << 20) / (size_t(w) * 4)));
    band = std::min(band, maxBand);
  }
  band = std::clamp<uint32_t>(band, 1, h);
  std::vector<uint32_t> raster(size_t(w) * band);
  // The mapped pages are dropped after every few megabytes of rows.
  constexpr size_t kReleaseBytes = size_t(4) << 20;
  size_t sinceRelease = 0;
  for (uint32_t y = 0; y < h; y += band) {
    const uint32_t n = std::min(band, h - y);
    img.row_offset = int(y);
    img.col_offset = 0;
    std::fill(raster.begin(), raster.end(), 0u);
    lib.TIFFRGBAImageGet(&img, raster.data(), w, n);
    // The band's raster has its bottom row first; picture row y + i is
    // stored row h - 1 - (y + i).
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t* src = raster.data() + size_t(n - 1 - i) * w;
      uint8_t* dst = dib.Adr() + size_t(h - 1 - (y + i)) * dib.BPL();
      for (uint32_t x = 0; x < w; ++x, dst += 3) {
        dst[0] = uint8_t(TIFFGetB(src[x]));
        dst[1] = uint8_t(TIFFGetG(src[x]));
        dst[2] = uint8_t(TIFFGetR(src[x]));
      }
    }
    sinceRelease += size_t(n) * w * 3;
    if (sinceRelease >= kReleaseBytes) {
      source.Release();
      sinceRelease = 0;
    }
  }
  return true;
}

}  // namespace

CTiff::~CTiff() = default;

plat::HSection CTiff::LoadTIF(const char* path, int page) {
  m_DpiX = m_DpiY = 0;
  plat::File file;
  if (!path || page < 0 || !file.OpenRead(path)) return nullptr;
  return LoadTIF(file, path, page);
}

plat::HSection CTiff::LoadTIF(plat::File& file, const char* name, int page) {
  m_DpiX = m_DpiY = 0;
  const TiffFunctions* functions = Libtiff();
  if (page < 0 || !functions) return nullptr;
  const TiffFunctions& lib = *functions;
  try {
    ReadSource src{&file};
    TiffPtr t = OpenForReading(lib, src, name);
    if (!t || !lib.TIFFSetDirectory(t.get(), tdir_t(page))) return nullptr;
    uint32_t w = 0, h = 0;
    if (!lib.TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w) || !lib.TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h))
      return nullptr;
    if (!rastel::PixelsAllowed(w, h)) return nullptr;
    uint16_t unit = RESUNIT_INCH;
    lib.TIFFGetField(t.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    m_DpiX = Dpi(lib, t.get(), TIFFTAG_XRESOLUTION, unit);
    m_DpiY = Dpi(lib, t.get(), TIFFTAG_YRESOLUTION, unit);

    CDib dib;
    if (!dib.Create(int(w), int(h), 24) || !ReadRgbaInto(lib, t.get(), w, h, dib, src)) {
      m_DpiX = m_DpiY = 0;
      return nullptr;
    }
    return dib.Detach();
  } catch (...) {
    m_DpiX = m_DpiY = 0;
    return nullptr;
  }
}

int CTiff::SaveTIF(plat::HSection section, const char* path) {
  const TiffFunctions* functions = Libtiff();
  if (!path || !functions) return 0;
  const TiffFunctions& lib = *functions;
  try {
    plat::SectionDesc ds;
    if (!plat::QuerySection(section, &ds) || ds.bm.bitsPixel != 24) return 0;
    const int w = ds.bm.width, rows = ds.bm.height;

    // Made in memory (about the size of the pixels), then written as a whole.
    MemoryTarget out;
    out.data.reserve(size_t(w) * 3 * size_t(rows) + 4096);
    TIFFOpenOptions* opts = lib.TIFFOpenOptionsAlloc();
    if (!opts) return 0;
    TiffPtr t(lib.TIFFClientOpenExt(path, "w", &out, TargetRead, TargetWrite, TargetSeek, FileClose, TargetSize,
                                    NoMap, NoUnmap, opts));
    lib.TIFFOpenOptionsFree(opts);
    if (!t) return 0;
    TIFF* tf = t.get();
    bool ok = lib.TIFFSetField(tf, TIFFTAG_IMAGEWIDTH, uint32_t(w)) && lib.TIFFSetField(tf, TIFFTAG_IMAGELENGTH, uint32_t(rows)) &&
              lib.TIFFSetField(tf, TIFFTAG_SAMPLESPERPIXEL, 3) && lib.TIFFSetField(tf, TIFFTAG_BITSPERSAMPLE, 8) &&
              lib.TIFFSetField(tf, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              lib.TIFFSetField(tf, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              lib.TIFFSetField(tf, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (ok && (m_DpiX || m_DpiY)) ok = lib.TIFFSetField(tf, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && m_DpiX) ok = lib.TIFFSetField(tf, TIFFTAG_XRESOLUTION, float(m_DpiX));
    if (ok && m_DpiY) ok = lib.TIFFSetField(tf, TIFFTAG_YRESOLUTION, float(m_DpiY));
    if (!ok) return 0;

    // libtiff buffers a whole strip by default (here the whole picture): a
    // small buffer flushed as it fills gives the same bytes.
    if (!lib.TIFFWriteBufferSetup(tf, nullptr, tmsize_t(1) << 20)) return 0;
    // Output row i (top first) is the picture's row i.
    std::vector<uint8_t> row(size_t(w) * 3);
    const bool bottomUp = ds.bmih.height > 0;
    for (int i = 0; i < rows; ++i) {
      const uint8_t* src = ds.bm.bits + size_t(bottomUp ? rows - 1 - i : i) * ds.bm.widthBytes;
      for (int x = 0; x < w; ++x) {
        row[3 * x] = src[3 * x + 2];
        row[3 * x + 1] = src[3 * x + 1];
        row[3 * x + 2] = src[3 * x];
      }
      if (lib.TIFFWriteScanline(tf, row.data(), uint32_t(i), 0) < 0) return 0;
    }
    if (!lib.TIFFFlush(tf)) return 0;
    t.reset();
    return CTargetFile::WriteWhole(path, out.data.data(), out.data.size()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CTiff::GetSize(const char* path, int& w, int& h) {
  plat::File file;
  if (!path || !file.OpenRead(path)) return 0;
  return GetSize(file, path, w, h);
}

int CTiff::GetSize(plat::File& file, const char* name, int& w, int& h) {
  const TiffFunctions* functions = Libtiff();
  if (!functions) return 0;
  const TiffFunctions& lib = *functions;
  ReadSource src{&file};
  TiffPtr t = OpenForReading(lib, src, name);
  uint32_t ww = 0, hh = 0;
  if (!t || !lib.TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &ww) || !lib.TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &hh))
    return 0;
  if (ww == 0 || hh == 0 || ww > 0x7FFFFFFF || hh > 0x7FFFFFFF) return 0;
  w = int(ww);
  h = int(hh);
  return 1;
}
