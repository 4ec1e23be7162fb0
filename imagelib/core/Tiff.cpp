#include "imagelib/core/Tiff.h"

#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/File.h"
#include "platform/SectionStore.h"

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// Largest single allocation libtiff may make for us (strip and tile buffers).
constexpr tmsize_t kMaxLibtiffAlloc = tmsize_t(512) << 20;

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr OpenForReading(const char* path) {
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxLibtiffAlloc);
  TiffPtr t(TIFFOpenExt(path, "r", opts));
  TIFFOpenOptionsFree(opts);
  return t;
}

// A resolution tag in dots per inch: unit 2 inch, 3 centimetre, else 0.
int32_t Dpi(TIFF* t, ttag_t tag, uint16_t unit) {
  float v = 0;
  if (!TIFFGetField(t, tag, &v)) return 0;
  double dpi = unit == RESUNIT_INCH ? v : unit == RESUNIT_CENTIMETER ? v * 2.54 : 0.0;
  if (!std::isfinite(dpi) || dpi < 0 || dpi > 2e9) return 0;
  return int32_t(std::lround(dpi));
}

// libtiff's client interface over an open plat::File.
plat::File& Out(thandle_t h) { return *static_cast<plat::File*>(h); }

tmsize_t FileRead(thandle_t h, void* buf, tmsize_t n) {
  return n < 0 ? -1 : tmsize_t(Out(h).Read(buf, size_t(n)));
}

tmsize_t FileWrite(thandle_t h, void* buf, tmsize_t n) {
  return n >= 0 && Out(h).Write(buf, size_t(n)) ? n : -1;
}

toff_t FileSeek(thandle_t h, toff_t off, int whence) {
  std::FILE* f = Out(h).Stream();
  if (!f || ::fseeko(f, off_t(off), whence) != 0) return toff_t(-1);
  return toff_t(::ftello(f));
}

int FileClose(thandle_t) { return 0; }

toff_t FileSize(thandle_t h) {
  std::FILE* f = Out(h).Stream();
  if (!f || std::fflush(f) != 0) return 0;
  const int64_t n = Out(h).Length();
  return n < 0 ? 0 : toff_t(n);
}

int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

}  // namespace

CTiff::~CTiff() = default;

plat::HSection CTiff::LoadTIF(const char* path, int page) {
  m_DpiX = m_DpiY = 0;
  if (!path || page < 0) return nullptr;
  try {
    TiffPtr t = OpenForReading(path);
    if (!t || !TIFFSetDirectory(t.get(), tdir_t(page))) return nullptr;
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h))
      return nullptr;
    if (w == 0 || h == 0 || uint64_t(w) * h > kMaxPixels) return nullptr;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(t.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    m_DpiX = Dpi(t.get(), TIFFTAG_XRESOLUTION, unit);
    m_DpiY = Dpi(t.get(), TIFFTAG_YRESOLUTION, unit);

    // Zeroed, so whatever a damaged file leaves unread is black.
    std::unique_ptr<uint32_t, decltype(&std::free)> raster(
        static_cast<uint32_t*>(std::calloc(size_t(w) * h, sizeof(uint32_t))), &std::free);
    if (!raster || !TIFFReadRGBAImage(t.get(), w, h, raster.get(), 0)) {
      m_DpiX = m_DpiY = 0;
      return nullptr;
    }
    t.reset();

    CDib dib;
    if (!dib.Create(int(w), int(h), 24)) {
      m_DpiX = m_DpiY = 0;
      return nullptr;
    }
    // The raster's first row is the bottom one, as in the section.
    for (uint32_t y = 0; y < h; ++y) {
      const uint32_t* src = raster.get() + size_t(y) * w;
      uint8_t* dst = dib.Adr() + size_t(y) * dib.BPL();
      for (uint32_t x = 0; x < w; ++x, dst += 3) {
        dst[0] = uint8_t(TIFFGetB(src[x]));
        dst[1] = uint8_t(TIFFGetG(src[x]));
        dst[2] = uint8_t(TIFFGetR(src[x]));
      }
    }
    return dib.Detach();
  } catch (...) {
    m_DpiX = m_DpiY = 0;
    return nullptr;
  }
}

int CTiff::SaveTIF(plat::HSection section, const char* path) {
  if (!path) return 0;
  try {
    plat::SectionDesc ds;
    if (!plat::QuerySection(section, &ds) || ds.bm.bitsPixel != 24) return 0;
    const int w = ds.bm.width, rows = ds.bm.height;

    // Written straight into the temporary file beside the target.
    plat::File out;
    if (!out.CreateReplacing(path)) return 0;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return 0;
    TiffPtr t(TIFFClientOpenExt(path, "w", &out, FileRead, FileWrite, FileSeek, FileClose, FileSize, NoMap,
                                NoUnmap, opts));
    TIFFOpenOptionsFree(opts);
    if (!t) return 0;
    TIFF* tf = t.get();
    bool ok = TIFFSetField(tf, TIFFTAG_IMAGEWIDTH, uint32_t(w)) && TIFFSetField(tf, TIFFTAG_IMAGELENGTH, uint32_t(rows)) &&
              TIFFSetField(tf, TIFFTAG_SAMPLESPERPIXEL, 3) && TIFFSetField(tf, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tf, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tf, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tf, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    if (ok && (m_DpiX || m_DpiY)) ok = TIFFSetField(tf, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && m_DpiX) ok = TIFFSetField(tf, TIFFTAG_XRESOLUTION, float(m_DpiX));
    if (ok && m_DpiY) ok = TIFFSetField(tf, TIFFTAG_YRESOLUTION, float(m_DpiY));
    if (!ok) return 0;

    // libtiff buffers a whole strip by default (here the whole picture): a
    // small buffer flushed as it fills gives the same bytes.
    if (!TIFFWriteBufferSetup(tf, nullptr, tmsize_t(1) << 20)) return 0;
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
      if (TIFFWriteScanline(tf, row.data(), uint32_t(i), 0) < 0) return 0;
    }
    if (!TIFFFlush(tf)) return 0;
    t.reset();
    return out.Commit() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CTiff::GetSize(const char* path, int& w, int& h) {
  if (!path) return 0;
  TiffPtr t = OpenForReading(path);
  uint32_t ww = 0, hh = 0;
  if (!t || !TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &ww) || !TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &hh))
    return 0;
  if (ww == 0 || hh == 0 || ww > 0x7FFFFFFF || hh > 0x7FFFFFFF) return 0;
  w = int(ww);
  h = int(hh);
  return 1;
}
