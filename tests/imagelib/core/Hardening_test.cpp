// Hostile and unusual files: each case is a file built here that once made a
// reader over-read, allocate or work far beyond its size, or refuse a good
// picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <tiffio.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/core/JpegStream.h"
#include "imagelib/core/PixelLimit.h"
#include "imagelib/core/Png.h"
#include "imagelib/core/Tiff.h"
#include "platform/File.h"
#include "platform/SectionStore.h"
#include "tests/imagelib/core/CodecTestSupport.h"
#include "tests/imagelib/core/CodecTestUtil.h"
#include "tests/imagelib/core/ExifTestSupport.h"
#include "tests/imagelib/core/HostileFiles.h"
#include "tests/support/TestEnv.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header is not installed with GCC here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                        void (*)(const volatile void*));
#define HAVE_ALLOC_HOOK 1
#endif

using namespace hostile;

namespace {

// The largest single heap block asked for while a Watch is alive (under
// AddressSanitizer; elsewhere nothing is recorded and Largest() is 0).
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

#ifdef HAVE_ALLOC_HOOK
void OnMalloc(const volatile void*, size_t size) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
  }
}
void OnFree(const volatile void*) {}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#endif

class Watch {
 public:
  Watch() : cpuStart_(testenv::ProcessCpuMs()) {
    g_largest = 0;
    g_watching = true;
  }
  ~Watch() { g_watching = false; }
  size_t Largest() const { return g_largest; }
  // The processor time of the decode (the process's own, so a loaded
  // machine does not stretch it).
  double Seconds() const { return double(testenv::ProcessCpuMs() - cpuStart_) / 1000; }

 private:
  int64_t cpuStart_;
};

std::string Temp(const std::string& name) { return testenv::TempDir() + "/" + name; }

}  // namespace

TEST(Hardening, BmpBitFieldMasksBehindShortHeader) {
  struct Case {
    uint32_t hsize;
    size_t tail;
    bool loads;
  } cases[] = {{41, 12, true}, {44, 12, true}, {51, 12, true}, {52, 0, true},
               {44, 0, false}, {44, 7, false}, {51, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "header " << c.hsize << " tail " << c.tail);
    const std::string path = Temp("fields.bmp");
    ASSERT_TRUE(testenv::WriteBytes(path, BitFieldBmp(c.hsize, c.tail)));
    CDib d;
    ASSERT_EQ(d.LoadFile(path.c_str()), c.loads ? 1 : 0);
    if (!c.loads) continue;
    EXPECT_EQ(plat::SectionPixel(d, 0, 0), 0x00332211u);
    EXPECT_EQ(plat::SectionPixel(d, 1, 0), 0x00C0B0A0u);
  }
}

namespace {

// An 8-bit RGB PNG of w x h: IHDR, `extra` chunks, then the IDAT chunks.
std::vector<uint8_t> PngFile(uint32_t w, uint32_t h, const std::vector<std::vector<uint8_t>>& extra,
                             const std::vector<std::vector<uint8_t>>& idats) {
  std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, w);
  Be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  for (const auto& c : std::vector<std::vector<uint8_t>>{PngChunk("IHDR", ihdr, 13)}) f.insert(f.end(), c.begin(), c.end());
  for (const auto& c : extra) f.insert(f.end(), c.begin(), c.end());
  for (const auto& c : idats) f.insert(f.end(), c.begin(), c.end());
  const auto end = PngChunk("IEND", {}, 0);
  f.insert(f.end(), end.begin(), end.end());
  return f;
}

// Deflates `in` into `out`, with the given flush at the end.
void Deflate(z_stream& z, const std::vector<uint8_t>& in, int flush, std::vector<uint8_t>& out) {
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  uint8_t buf[65536];
  do {
    z.next_out = buf;
    z.avail_out = sizeof(buf);
    deflate(&z, flush);
    out.insert(out.end(), buf, buf + (sizeof(buf) - z.avail_out));
  } while (z.avail_out == 0 || z.avail_in > 0);
}

}  // namespace

TEST(Hardening, PngDamagedAncillaryLengthFailsSmall) {
  // A real 16 x 16 picture, with a tEXt chunk claiming almost 2 GB: every
  // way into the PNG reader keeps the same limits, the size query too.
  CDib dib;
  codectest::FillPattern(dib, 16, 16);
  const std::string good = Temp("good.png");
  CPng writer;
  ASSERT_EQ(writer.SavePNG(dib, good.c_str()), 1);
  const std::vector<uint8_t> f = WithHugeText(testenv::ReadBytes(good));
  const std::string path = Temp("text.png");
  ASSERT_TRUE(testenv::WriteBytes(path, f));
  const auto section = [](plat::HSection s) {
    if (s) plat::DeleteSection(s);
    return s != nullptr;
  };
  const struct {
    const char* what;
    std::function<bool()> read;
  } entries[] = {
      {"LoadPNG", [&] { return section(CPng().LoadPNG(path.c_str())); }},
      {"LoadPNG(File)", [&] {
         plat::File file;
         return file.OpenRead(path) && section(CPng().LoadPNG(file));
       }},
      {"LoadPNG_Mem", [&] {
         std::vector<uint8_t> blob(4);
         CJpegStream::SetBlobCount(blob.data(), uint32_t(f.size()));
         blob.insert(blob.end(), f.begin(), f.end());
         return section(CPng().LoadPNG_Mem(blob.data()));
       }},
      {"CPng::GetSize", [&] {
         int w = 0, h = 0;
         return CPng().GetSize(path.c_str(), w, h) != 0;
       }},
      {"CDib::GetSize", [&] {
         int w = 0, h = 0;
         return CDib::GetSize(path.c_str(), w, h) != 0;
       }},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.what);
    Watch watch;
    EXPECT_FALSE(e.read());
    EXPECT_LT(watch.Seconds(), 1.0);
    EXPECT_LT(watch.Largest(), size_t(64) << 20);
  }
  int w = 0, h = 0;
  EXPECT_EQ(CDib::GetSize(good.c_str(), w, h), 1);
  EXPECT_EQ(w * 100 + h, 1616);
}

TEST(Hardening, PngDataAfterTheLastRowIsNotRead) {
  // The rows end with a flush at the end of the first IDAT; a second IDAT
  // holds 64 MB more zeros and a wrong checksum. The picture is complete
  // before it, so it loads, and quickly.
  const uint32_t w = 8, h = 8;
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) raw.insert(raw.end(), {uint8_t(x * 30), uint8_t(y * 30), uint8_t(7)});
  }
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  std::vector<uint8_t> first, second;
  Deflate(z, raw, Z_SYNC_FLUSH, first);
  const std::vector<uint8_t> zeros(size_t(1) << 20, 0);
  for (int k = 0; k < 63; ++k) Deflate(z, zeros, Z_NO_FLUSH, second);
  Deflate(z, zeros, Z_FINISH, second);
  deflateEnd(&z);
  const std::vector<uint8_t> f = PngFile(w, h, {}, {PngChunk("IDAT", first, uint32_t(first.size())),
                                                    PngChunk("IDAT", second, uint32_t(second.size()), false)});
  const std::string path = Temp("tail.png");
  ASSERT_TRUE(testenv::WriteBytes(path, f));
  Watch watch;
  CPng png;
  CDib back(png.LoadPNG(path.c_str()));
  EXPECT_LT(watch.Seconds(), 1.0);
  ASSERT_EQ(back.Bits(), 24);
  const auto rgb = codectest::RgbTopDown(back);
  std::vector<uint8_t> want;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) want.insert(want.end(), {uint8_t(x * 30), uint8_t(y * 30), uint8_t(7)});
  EXPECT_EQ(rgb, want);
}

TEST(Hardening, JpegScanWorkIsBounded) {
  struct Case {
    const char* what;
    int size;
    bool fullFirstScan;
  } cases[] = {
      // Data that can't hold even the first scan of a 16384 x 16384 picture:
      // refused before the coefficient buffers are filled.
      {"short data", 16384, false},
      // 995 scans over a quarter-million blocks each: the total work ends it.
      {"many scans", 4096, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Temp("scans.jpg");
    ASSERT_TRUE(testenv::WriteBytes(path, EmptyScansJpeg(995, c.size, c.fullFirstScan)));
    Watch watch;
    CJpeg jpeg;
    plat::HSection s = jpeg.LoadJPG(path.c_str(), 1);
    if (s) plat::DeleteSection(s);
    EXPECT_EQ(s, nullptr);
    EXPECT_LT(watch.Seconds(), 10.0);  // sanitized, loaded machine; without a bound it runs for a minute
  }
  // Fewer scans over the same picture load.
  const std::string path = Temp("fewscans.jpg");
  ASSERT_TRUE(testenv::WriteBytes(path, EmptyScansJpeg(10, 4096, true)));
  CJpeg jpeg;
  CDib d(jpeg.LoadJPG(path.c_str(), 1));
  EXPECT_EQ(d.Width(), 4096);
}

TEST(Hardening, TiffRenderedBandByBand) {
  // Strips and (through tiffcp) tiles whose size doesn't divide the picture:
  // the same pixels, and no raster of the whole picture beside the section.
  const int w = 1001, h = 767;
  CDib dib;
  codectest::FillPattern(dib, w, h);
  const std::string strips = Temp("strips.tif");
  CTiff writer;
  ASSERT_EQ(writer.SaveTIF(dib, strips.c_str()), 1);
  std::vector<std::string> files = {strips};
  KALVERO_REQUIRE_TOOL(testenv::tools::kTiffcp);
  {
    const std::string tiles = Temp("tiles.tif");
    ASSERT_EQ(testenv::RunTool({"tiffcp", "-t", "-w", "96", "-l", "64", "-c", "zip", strips, tiles}), 0);
    const std::string oneStrip = Temp("onestrip.tif");
    ASSERT_EQ(testenv::RunTool({"tiffcp", "-r", "767", "-c", "lzw", strips, oneStrip}), 0);
    files.push_back(tiles);
    files.push_back(oneStrip);
  }
  const auto want = codectest::RgbTopDown(dib);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    Watch watch;
    CTiff tiff;
    CDib back(tiff.LoadTIF(f.c_str(), 0));
    const size_t largest = watch.Largest();
    ASSERT_EQ(back.Width(), w);
    EXPECT_EQ(codectest::RgbTopDown(back), want);
#ifdef HAVE_ALLOC_HOOK
    // The section (about 3 bytes a pixel) is mapped, not allocated; a whole
    // RGBA raster would be 4 bytes a pixel.
    if (f.find("onestrip") == std::string::npos) {
      EXPECT_LT(largest, size_t(w) * h) << largest;
    }
#endif
    (void)largest;
  }
  // Rows stored bottom first (Orientation 4) come out turned over, as the
  // renderer's whole-picture reader gives them.
  KALVERO_REQUIRE_TOOL(testenv::tools::kTiffset);
  const std::string flipped = Temp("flipped.tif");
  ASSERT_TRUE(testenv::WriteBytes(flipped, testenv::ReadBytes(strips)));
  ASSERT_EQ(testenv::RunTool({"tiffset", "-s", "274", "4", flipped}), 0);
  CTiff tiff;
  CDib back(tiff.LoadTIF(flipped.c_str(), 0));
  ASSERT_EQ(back.Lines(), h);
  const auto got = codectest::RgbTopDown(back);
  const size_t row = size_t(w) * 3;
  for (int y = 0; y < h; y += 97)
    EXPECT_TRUE(std::equal(got.begin() + long(y * row), got.begin() + long((y + 1) * row),
                           want.begin() + long((h - 1 - y) * row)))
        << y;
}

// A picture whose section does not fit the memory at hand is refused at
// once, before anything is decoded; one that fits still loads.
TEST(Hardening, TiffBombOverTheMemoryAtHandIsRefused) {
  const std::string bomb = Temp("bomb.tif");
  ASSERT_TRUE(WriteTiffBomb(bomb));
  ASSERT_LT(testenv::ReadBytes(bomb).size(), size_t(1) << 20);
  struct Restore {
    ~Restore() { rastel::SetMemoryAtHand(0); }
  } restore;
  rastel::SetMemoryAtHand(size_t(300) << 20);
  {
    Watch watch;
    CTiff tiff;
    plat::HSection s = tiff.LoadTIF(bomb.c_str(), 0);
    if (s) plat::DeleteSection(s);
    EXPECT_EQ(s, nullptr);
    EXPECT_LT(watch.Seconds(), 1.0);
    EXPECT_LT(watch.Largest(), size_t(16) << 20);
    std::printf("deflate bomb refused in %.3f s\n", watch.Seconds());
  }
  int w = 0, h = 0;
  EXPECT_EQ(CDib::GetSize(bomb.c_str(), w, h), 1) << "the size is still told";
  CDib small;
  codectest::FillPattern(small, 1001, 767);
  const std::string fits = Temp("fits.tif");
  ASSERT_EQ(CTiff().SaveTIF(small, fits.c_str()), 1);
  CDib back(CTiff().LoadTIF(fits.c_str(), 0));
  EXPECT_EQ(back.Width(), 1001);
  EXPECT_FALSE(rastel::PixelsAllowed(16384, 16384));
  EXPECT_TRUE(rastel::PixelsAllowed(1001, 767));
  rastel::SetMemoryAtHand(uint64_t(64) << 30);
  EXPECT_TRUE(rastel::PixelsAllowed(16384, 16384)) << "the cap itself fits in 64 GB";
  EXPECT_FALSE(rastel::PixelsAllowed(16385, 16384));
}

TEST(Hardening, Jpeg2KPaletteLoads) {
  KALVERO_REQUIRE_CORPUS();
  const std::string path = codectest::Corpus("jp2/misc/openjpeg-data/issue104_jpxstream.jp2");
  CJpeg2K j;
  CDib d(j.LoadJP2(path.c_str()));
  ASSERT_EQ(d.Bits(), 24);
  KALVERO_REQUIRE_TOOL(testenv::tools::kOpjDecompress);
  int ow = 0, oh = 0;
  const auto opj = codectest::OpjRgb(path, ow, oh);
  ASSERT_FALSE(opj.empty());
  EXPECT_EQ(d.Width(), ow);
  EXPECT_EQ(d.Lines(), oh);
  EXPECT_EQ(codectest::MaxDiff(codectest::RgbTopDown(d), opj), 0);
}

TEST(Hardening, ExifCanonNoteWithEmptyEntryIsRewritten) {
  // A note entry of count 0 has no value bytes, whatever its type says; the
  // block is still written, and exiftool reads the result.
  using exiftest::BlockBuilder;
  CDib dib;
  codectest::FillPattern(dib, 8, 8);
  const std::string plain = Temp("plain.jpg");
  ASSERT_EQ(dib.SaveFile(plain.c_str()), 1);
  const std::vector<uint8_t> jpeg = testenv::ReadBytes(plain);
  std::vector<std::string> files;
  for (bool mm : {true, false})
    for (uint16_t type : {0, 3, 7, 13}) {
      SCOPED_TRACE(testing::Message() << "mm " << mm << " type " << type);
      BlockBuilder b(mm);
      const std::vector<uint8_t> make = {'C', 'a', 'n', 'o', 'n', 0};
      const uint32_t ifd0 = b.Ifd({{271, 2, 6, make}, {34665, 4, 1, b.U32({0})}});
      std::vector<uint8_t> note = b.U16({1, 6, type});
      const auto rest = b.U32({0, 0x12345678u, 0});
      note.insert(note.end(), rest.begin(), rest.end());
      const uint32_t exif = b.Ifd({{36864, 7, 4, {'0', '2', '3', '0'}}, {37500, 7, uint32_t(note.size()), note}});
      b.Patch32(BlockBuilder::ValueField(ifd0, 1), exif);
      CExif e;
      e.Read(b.Bytes());
      ASSERT_EQ(e.HasExif(), 1);
      ASSERT_EQ(e.WriteTag(EXIF_IFD0, 315, "Kalvero", -1), 1);
      std::vector<uint8_t> out;
      ASSERT_EQ(e.Write(out), 1);
      std::vector<uint8_t> f = jpeg;
      std::vector<uint8_t> seg = {0xFF, 0xE1, uint8_t((out.size() + 2) >> 8), uint8_t(out.size() + 2)};
      seg.insert(seg.end(), out.begin(), out.end());
      f.insert(f.begin() + 2, seg.begin(), seg.end());
      files.push_back(Temp("canon" + std::to_string(files.size()) + ".jpg"));
      ASSERT_TRUE(testenv::WriteBytes(files.back(), f));
    }
  KALVERO_REQUIRE_TOOL(testenv::tools::kExiftool);
  const auto tool = exiftest::Exiftool(files);
  ASSERT_EQ(tool.size(), files.size());
  for (const auto& o : tool) {
    auto val = [&](const char* key) { return o.value(key).toObject().value("val").toVariant().toString().toStdString(); };
    EXPECT_EQ(val("IFD0:Artist"), "Kalvero");
    EXPECT_EQ(val("IFD0:Make"), "Canon");
    EXPECT_EQ(val("ExifIFD:ExifVersion"), "0230");
  }
}
