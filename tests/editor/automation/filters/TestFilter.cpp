// Native test filters, one shared object "<kind>.8bf" per FILTER_* define.
// Each carries its PiPL in a ".pipl" section; loading it creates the file
// named by KALVERO_TEST_FILTER_MARK (when set), so tests see a load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/automation/FilterPlugin.h"

namespace {

// Wrapped in a struct because a function cannot return a bare array, and MakePipl has to return
// the bytes at compile time.
struct PiplBytes {
  uint8_t b[512];
};

// Lowest byte first: 5 becomes 05 00 00 00.
constexpr void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// The first character goes into the top byte, so Put32 lays the key down reversed: "8BIM" stands
// in memory as MIB8.
constexpr uint32_t Key(const char* k) {
  return uint32_t(uint8_t(k[0])) << 24 | uint32_t(uint8_t(k[1])) << 16 | uint32_t(uint8_t(k[2])) << 8 | uint8_t(k[3]);
}
constexpr size_t Len(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// kind, catg, name, wx86, mode: the five properties of a runnable filter.
constexpr PiplBytes MakePipl(const char* category, const char* name, const char* entry) {
  PiplBytes p{};
  uint8_t* b = p.b;
  size_t at = 10;
  Put32(b + 6, 5);
  // Each property has 16 bytes ahead of its data: signature, key, four bytes left zero by p{}, and
  // the length. The first begins at 10, behind the count at offset 6; with 4 bytes of data, kind
  // ends at 30, where catg starts.
  const auto prop = [&](const char* key, const uint8_t* data, size_t len) {
    Put32(b + at, Key("8BIM"));
    Put32(b + at + 4, Key(key));
    Put32(b + at + 12, uint32_t(len));
    for (size_t i = 0; i < len; ++i) b[at + 16 + i] = data[i];
    at += 16 + len;
  };
  uint8_t kind[4] = {};
  Put32(kind, Key("8BFM"));
  prop("kind", kind, 4);
  // A length byte and then the characters, without an end mark: "Invert" takes 7 bytes. As kPipl
  // is constexpr, a text too long for buf stops the build.
  const auto text = [&](const char* key, const char* s) {
    uint8_t buf[80] = {};
    const size_t n = Len(s);
    buf[0] = uint8_t(n);
    for (size_t i = 0; i < n; ++i) buf[1 + i] = uint8_t(s[i]);
    prop(key, buf, n + 1);
  };
  text("catg", category);
  text("name", name);
  uint8_t wx86[64] = {};
  const size_t n = Len(entry);
  for (size_t i = 0; i < n; ++i) wx86[i] = uint8_t(entry[i]);
  // Here n + 1 takes in the closing zero. The text has to equal the name of the extern "C"
  // function in the same branch.
  prop("wx86", wx86, n + 1);
  const uint8_t mode[2] = {0x10, 0};
  prop("mode", mode, 2);
  return p;
}

// Runs while the loader brings the library in, before an entry point can be called; reading the
// PiPL from the file alone leaves no mark.
__attribute__((constructor)) void MarkLoad() {
  if (const char* mark = std::getenv("KALVERO_TEST_FILTER_MARK"))
    if (FILE* f = std::fopen(mark, "w")) std::fclose(f);
}

// Empty rectangles tell the host that no further pass is wanted. The failing and the endless
// filter do not call this, hence maybe_unused.
[[maybe_unused]] void Clear(FilterRecord* r) {
  r->inRect = FilterRect{0, 0, 0, 0};
  r->outRect = FilterRect{0, 0, 0, 0};
}

}  // namespace

#if defined(FILTER_INVERT)
// 255 - input, 16 rows a pass, with progress.
__attribute__((section(".pipl"), used)) constexpr PiplBytes kPipl = MakePipl("Kalvero Tests", "Invert", "InvertMain");
extern "C" void InvertMain(int16_t selector, FilterRecord* r, int32_t* data, int16_t* result) {
  *result = 0;
  const int h = r->filterRect.bottom, w = r->filterRect.right;
  constexpr int kBand = 16;
  if (selector == kFilterSelectorStart) {
    *data = 0;
    // The first band is asked for here and worked on at the first Continue, which then asks for
    // the next. An image of 40 rows goes through as 0 to 16, 16 to 32 and 32 to 40.
    r->inRect = r->outRect = FilterRect{0, 0, kBand < h ? kBand : h, w};
  } else if (selector == kFilterSelectorContinue) {
    const int rows = r->inRect.bottom - r->inRect.top;
    for (int y = 0; y < rows; ++y) {
      const uint8_t* s = static_cast<const uint8_t*>(r->inData) + std::ptrdiff_t(y) * r->inRowBytes;
      uint8_t* d = static_cast<uint8_t*>(r->outData) + std::ptrdiff_t(y) * r->outRowBytes;
      for (int x = 0; x < w * 3; ++x) d[x] = uint8_t(255 - s[x]);
    }
    const int next = r->inRect.bottom;
    r->progressProc(next, h);
    if (next >= h) {
      Clear(r);
    } else {
      r->inRect = r->outRect = FilterRect{next, 0, next + kBand < h ? next + kBand : h, w};
    }
  }
}
#elif defined(FILTER_RATE2)
// Asks for half the input and copies what it sees to the output's corner.
__attribute__((section(".pipl"), used)) constexpr PiplBytes kPipl = MakePipl("Kalvero Tests", "Half", "HalfMain");
extern "C" void HalfMain(int16_t selector, FilterRecord* r, int32_t*, int16_t* result) {
  *result = 0;
  const int h = r->filterRect.bottom / 2, w = r->filterRect.right / 2;
  if (selector == kFilterSelectorStart) {
    // The rate is 16.16 fixed point, so this is 2.0, and inRect counts in halved pixels. It is set
    // back to 1.0 once the copy is done.
    r->inputRate = 2 << 16;
    r->inRect = r->outRect = FilterRect{0, 0, h, w};
  } else if (selector == kFilterSelectorContinue) {
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(r->outData) + std::ptrdiff_t(y) * r->outRowBytes,
                  static_cast<const uint8_t*>(r->inData) + std::ptrdiff_t(y) * r->inRowBytes, size_t(w) * 3);
    r->inputRate = 1 << 16;
    Clear(r);
  }
}
#elif defined(FILTER_BADRECT)
// Asks for one row beyond the image itself; writes 100 + the answer into
// every output byte, then shows its first row through displayPixels.
__attribute__((section(".pipl"), used)) constexpr PiplBytes kPipl = MakePipl("Kalvero Tests", "Bad rect", "BadMain");
extern "C" void BadMain(int16_t selector, FilterRecord* r, int32_t*, int16_t* result) {
  *result = 0;
  if (selector != kFilterSelectorStart) return;
  const int h = r->filterRect.bottom, w = r->filterRect.right;
  r->inRect = FilterRect{0, 0, h + 1, w};
  // The answer goes into the pixels, where a test can read it: 0 would give bytes of 100.
  const int16_t answer = r->advanceState();
  for (int y = 0; y < h; ++y) std::memset(static_cast<uint8_t*>(r->outData) + std::ptrdiff_t(y) * r->outRowBytes, 100 + answer, size_t(w) * 3);
  uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
  const FilterPixelMap map{1, FilterRect{0, 0, 1, 2}, kFilterImageModeRGB, 6, 3, 1, rgb};
  const FilterRect src{0, 0, 1, 2};
  r->displayPixels(&map, &src, 1, 1, r->displayContext);
  Clear(r);
}
#elif defined(FILTER_FAIL2)
__attribute__((section(".pipl"), used)) constexpr PiplBytes kPipl = MakePipl("Kalvero Broken", "Fails", "FailMain");
// Fails at Prepare; the other selectors report 0.
extern "C" void FailMain(int16_t selector, FilterRecord*, int32_t*, int16_t* result) {
  *result = selector == kFilterSelectorPrepare ? -1 : 0;
}
#elif defined(FILTER_ENDLESS)
// Never clears its rectangles; asks abortProc on every pass.
__attribute__((section(".pipl"), used)) constexpr PiplBytes kPipl = MakePipl("Kalvero Broken", "Endless", "EndlessMain");
extern "C" void EndlessMain(int16_t selector, FilterRecord* r, int32_t* data, int16_t* result) {
  *result = 0;
  if (selector == kFilterSelectorStart) r->inRect = r->outRect = FilterRect{0, 0, 1, 1};
  // The answer of abortProc is dropped, so the filter does not end by itself: the host has to stop
  // calling. *data counts the passes.
  if (selector == kFilterSelectorContinue) {
    ++*data;
    r->abortProc();
  }
}
#else
#error "no filter kind"
#endif
