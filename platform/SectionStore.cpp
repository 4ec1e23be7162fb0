#include "platform/SectionStore.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/SectionData.h"

namespace plat {

namespace {

std::mutex& StoreLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// The live sections by handle. A handle is a slot number and the slot's
// generation, never an address: a slot freed by a delete gets a new
// generation before it holds the next section, so an old handle never
// names a new section. A slot whose generation would wrap is retired.
struct Slot {
  Section* section = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;  // indices of empty slots
};

// Never destroyed: sections held by static objects are deleted after the
// other statics are gone, and what lives at exit stays reachable.
Table& Live() {
  static Table* table = new Table;
  return *table;
}

static_assert(sizeof(HSection) == sizeof(uint64_t), "handles hold a slot and a generation");

HSection MakeHandle(uint32_t index, uint32_t generation) {
  return reinterpret_cast<HSection>(static_cast<uintptr_t>((uint64_t(generation) << 32) | (uint64_t(index) + 1)));
}

// The section a handle names, or null; the store's lock is held.
Section* Find(HSection h) {
  const uint64_t v = reinterpret_cast<uintptr_t>(h);
  const uint64_t low = v & 0xFFFFFFFFu;
  if (low == 0) return nullptr;
  const Table& t = Live();
  const uint64_t index = low - 1;
  if (index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[size_t(index)];
  return slot.generation == uint32_t(v >> 32) ? slot.section : nullptr;
}

// Files s under a new handle; null when no slot can be had.
HSection Insert(Section* s) {
  Table& t = Live();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= 0xFFFFFFFEu) return nullptr;
    t.slots.emplace_back();
    index = uint32_t(t.slots.size() - 1);
  }
  t.slots[index].section = s;
  return MakeHandle(index, t.slots[index].generation);
}

// Empties the handle's slot; the section it held, or null.
Section* Remove(HSection h) {
  Section* s = Find(h);
  if (!s) return nullptr;
  Table& t = Live();
  const uint32_t index = uint32_t((reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu) - 1);
  Slot& slot = t.slots[index];
  slot.section = nullptr;
  if (++slot.generation != 0) t.free.push_back(index);
  return s;
}

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// Large pixel blocks are mapped on their own and asked for huge pages: far
// fewer page faults than 4 KiB pages when the pixels are first written.
constexpr size_t kMapThreshold = size_t(1) << 20;

static uint8_t* AllocPixels(size_t n) {
  if (n < kMapThreshold) return static_cast<uint8_t*>(std::calloc(n, 1));
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  ::madvise(p, n, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(p);
}

static void FreePixels(uint8_t* p, size_t n) {
  if (!p) return;
  if (n < kMapThreshold)
    std::free(p);
  else
    ::munmap(p, n);
}

Section::~Section() { FreePixels(bits, size); }

HSection CreateSection(const BmpInfo* info) {
  if (!info) return nullptr;
  const BmpInfoHeader& h = info->header;
  if (h.size < 40 || h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return nullptr;
  if (!ValidDepth(h.bitCount)) return nullptr;
  if (h.compression != kCompNone && h.compression != kCompBitFields) return nullptr;
  if (h.compression == kCompBitFields && h.bitCount != 16 && h.bitCount != 32) return nullptr;
  const int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
  const int64_t rowBytes = ((int64_t(h.width) * h.bitCount + 31) / 32) * 4;
  const int64_t total = rowBytes * rows;
  if (rowBytes > INT32_MAX || total <= 0 || uint64_t(total) > kMaxSectionBytes) return nullptr;

  auto* s = new (std::nothrow) Section();
  if (!s) return nullptr;
  s->header = h;
  s->header.size = 40;
  s->header.planes = 1;
  s->header.sizeImage = uint32_t(total);
  s->rowBytes = int(rowBytes);
  s->rows = int(rows);
  s->size = size_t(total);
  s->bits = static_cast<uint8_t*>(AllocPixels(size_t(total)));
  if (!s->bits) {
    delete s;
    return nullptr;
  }
  const uint8_t* behind = reinterpret_cast<const uint8_t*>(info) + h.size;
  if (h.bitCount <= 8) {
    const int maxColors = 1 << h.bitCount;
    int n = h.clrUsed ? int(h.clrUsed) : maxColors;
    if (n > maxColors) n = maxColors;
    s->colors.assign(size_t(maxColors), RgbQuad{0, 0, 0, 0});
    std::memcpy(s->colors.data(), behind, size_t(n) * sizeof(RgbQuad));
    s->header.clrUsed = uint32_t(maxColors);
  } else if (h.compression == kCompBitFields) {
    std::memcpy(s->masks, h.size == 40 ? behind : reinterpret_cast<const uint8_t*>(info) + 40, 12);
    if (!s->masks[0] && !s->masks[1] && !s->masks[2]) {
      delete s;
      return nullptr;
    }
  } else if (h.bitCount == 16) {
    s->masks[0] = 0x7C00;
    s->masks[1] = 0x03E0;
    s->masks[2] = 0x001F;
  } else if (h.bitCount == 32) {
    s->masks[0] = 0x00FF0000;
    s->masks[1] = 0x0000FF00;
    s->masks[2] = 0x000000FF;
  }
  if (h.bitCount > 8) s->header.clrUsed = 0;
  HSection handle = nullptr;
  try {
    std::lock_guard<std::mutex> lock(StoreLock());
    handle = Insert(s);
  } catch (const std::bad_alloc&) {
    handle = nullptr;
  }
  if (!handle) delete s;
  return handle;
}

SectionPin::SectionPin(HSection h) {
  std::lock_guard<std::mutex> lock(StoreLock());
  if (Section* s = Find(h)) {
    ++s->pins;
    s_ = s;
  }
}

SectionPin::~SectionPin() {
  if (!s_) return;
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(StoreLock());
    last = --s_->pins == 0 && s_->doomed;
  }
  if (last) delete s_;
}

bool DeleteSection(HSection h) {
  Section* s = nullptr;
  {
    std::lock_guard<std::mutex> lock(StoreLock());
    s = Remove(h);
    if (!s) return false;
    if (s->pins > 0) {
      s->doomed = true;
      return true;
    }
  }
  delete s;
  return true;
}

bool IsSection(HSection h) {
  std::lock_guard<std::mutex> lock(StoreLock());
  return Find(h) != nullptr;
}

Section* LookupSection(HSection h) {
  std::lock_guard<std::mutex> lock(StoreLock());
  return Find(h);
}

bool QuerySection(HSection h, SectionDesc* out) {
  if (!out) return false;
  const SectionPin pin(h);
  if (!pin) return false;
  std::memset(out, 0, sizeof(*out));
  out->bm.type = 0;
  out->bm.width = pin->header.width;
  out->bm.height = pin->rows;
  out->bm.widthBytes = pin->rowBytes;
  out->bm.planes = 1;
  out->bm.bitsPixel = pin->header.bitCount;
  out->bm.bits = pin->bits;
  out->bmih = pin->header;
  std::memcpy(out->bitfields, pin->masks, sizeof(out->bitfields));
  out->section = h;
  out->offset = 0;
  return true;
}

bool FlipSectionRowOrder(HSection h) {
  const SectionPin pin(h);
  if (!pin) return false;
  pin->header.height = -pin->header.height;
  return true;
}

int GetSectionColors(HSection h, int start, int n, RgbQuad* out) {
  if (!out || start < 0 || n <= 0) return 0;
  const SectionPin pin(h);
  if (!pin || pin->colors.empty()) return 0;
  const int total = int(pin->colors.size());
  if (start >= total) return 0;
  if (n > total - start) n = total - start;
  std::memcpy(out, pin->colors.data() + start, size_t(n) * sizeof(RgbQuad));
  return n;
}

int SetSectionColors(HSection h, int start, int n, const RgbQuad* in) {
  if (!in || start < 0 || n <= 0) return 0;
  const SectionPin pin(h);
  if (!pin || pin->colors.empty()) return 0;
  const int total = int(pin->colors.size());
  if (start >= total) return 0;
  if (n > total - start) n = total - start;
  std::memcpy(pin->colors.data() + start, in, size_t(n) * sizeof(RgbQuad));
  return n;
}

}  // namespace plat
