/*
 * Finds PiPL blocks in the raw bytes of a plug-in binary and decodes one block into its
 * properties. ReadFile tries the PE route first and the ELF route second; ParsePiPL is a separate
 * step for a block returned by either. The PE route reads the headers, turns the resource
 * directory's RVA into a file offset and walks the directory tree, while the ELF route searches
 * the section table by name. Blocks are copied out, so they outlive the input buffer. Multi-byte
 * fields go through Bytes, which checks the range before it touches memory.
 */
#include "editor/automation/PiplReader.h"

#include <algorithm>
#include <cstring>

namespace {

// Bounded little- or big-endian reads; false past the end.
struct Bytes {
  // Borrowed, not copied: the buffer must outlive this view and the objects that hold one.
  const uint8_t* p;
  size_t n;
  bool big = false;

  // Subtracting only after off <= n is known avoids the wrap that off + len could suffer. With n =
  // 10 and off = 8, a len of 2 passes and 3 fails.
  bool Has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
  bool U16(uint64_t off, uint32_t& v) const {
    if (!Has(off, 2)) return false;
    v = big ? (uint32_t(p[off]) << 8 | p[off + 1]) : (uint32_t(p[off + 1]) << 8 | p[off]);
    return true;
  }
  bool U32(uint64_t off, uint32_t& v) const {
    if (!Has(off, 4)) return false;
    v = 0;
    // i counts from the least significant byte, so big-endian input is read back to front: bytes
    // 12 34 56 78 give 0x12345678 when big, else 0x78563412.
    for (int i = 0; i < 4; ++i) v |= uint32_t(p[off + (big ? 3 - i : i)]) << (8 * i);
    return true;
  }
  bool U64(uint64_t off, uint64_t& v) const {
    uint32_t a = 0, b = 0;
    if (!U32(off, a) || !U32(off + 4, b)) return false;
    v = big ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
    return true;
  }
};

constexpr uint32_t kKeyKind = 0x6B696E64;  // 'kind'
constexpr uint32_t kKeyCatg = 0x63617467;  // 'catg'
constexpr uint32_t kKeyName = 0x6E616D65;  // 'name'
constexpr uint32_t kKeyWx86 = 0x77783836;  // 'wx86'
constexpr uint32_t kKeyMode = 0x6D6F6465;  // 'mode'
constexpr uint32_t kKind8BFM = 0x3842464D;
constexpr size_t kMaxBlocks = 4096;  // resources or sections kept of one file

// PE: the sections' file spans and RVAs.
struct PeSection {
  uint32_t va, rawSize, rawPtr;
};

class PeImage {
 public:
  explicit PeImage(Bytes b) : b_(b) {}

  // Must succeed before Locate is used, because it fills the section list that Locate searches.
  bool Open(uint32_t& rsrcRva, uint32_t& rsrcSize) {
    uint32_t magic = 0, lfanew = 0, sig = 0;
    if (!b_.U16(0, magic) || magic != 0x5A4D || !b_.U32(0x3C, lfanew)) return false;
    if (!b_.U32(lfanew, sig) || sig != 0x00004550) return false;
    const uint64_t coff = uint64_t(lfanew) + 4;
    uint32_t count = 0, optSize = 0, optMagic = 0;
    if (!b_.U16(coff + 2, count) || !b_.U16(coff + 16, optSize)) return false;
    const uint64_t opt = coff + 20;
    if (!b_.U16(opt, optMagic)) return false;
    uint32_t dirsAt = 0;
    // PE32+ has wider fields ahead of the directory count, so the count sits 16 bytes further on
    // than in PE32.
    if (optMagic == 0x10B)
      dirsAt = 92;
    else if (optMagic == 0x20B)
      dirsAt = 108;
    else
      return false;
    uint32_t dirCount = 0;
    if (dirsAt + 4 > optSize || !b_.U32(opt + dirsAt, dirCount) || dirCount < 3) return false;
    // The resource directory is the third 8-byte entry after the count, hence the minimum of 3
    // above. For PE32 that is 92 + 4 + 16 = 112.
    const uint64_t rsrcAt = dirsAt + 4 + 2 * 8;
    if (rsrcAt + 8 > optSize || !b_.U32(opt + rsrcAt, rsrcRva) || !b_.U32(opt + rsrcAt + 4, rsrcSize)) return false;
    const uint64_t table = opt + optSize;
    // The whole table is checked once here, so the reads in the loop below can't fail and their
    // results are ignored.
    if (count > 96 || !b_.Has(table, uint64_t(count) * 40)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t s = table + uint64_t(i) * 40;
      PeSection sec{};
      b_.U32(s + 12, sec.va);
      b_.U32(s + 16, sec.rawSize);
      b_.U32(s + 20, sec.rawPtr);
      sections_.push_back(sec);
    }
    return rsrcRva != 0 && rsrcSize != 0;
  }

  // File offset of rva and the bytes available from there inside its section.
  bool Locate(uint32_t rva, uint64_t& off, uint64_t& avail) const {
    // Only bytes stored in the file count, so an RVA past rawSize is not found. With va 0x1000,
    // rawSize 0x200 and rawPtr 0x400, RVA 0x1010 gives offset 0x410 and at most 0x1F0 bytes.
    for (const PeSection& s : sections_) {
      if (rva < s.va || rva - s.va >= s.rawSize) continue;
      off = uint64_t(s.rawPtr) + (rva - s.va);
      if (off >= b_.n) return false;
      avail = std::min<uint64_t>(s.rawSize - (rva - s.va), b_.n - off);
      return true;
    }
    return false;
  }

 private:
  Bytes b_;
  std::vector<PeSection> sections_;
};

class ResourceWalk {
 public:
  ResourceWalk(Bytes dir, Bytes file, const PeImage& pe, std::vector<CPiplReader::Block>& out)
      : dir_(dir), file_(file), pe_(pe), out_(out) {}

  void Root() {
    Entries(0, [this](uint32_t name, uint32_t data) {
      // The high bit of name marks a string name and that of data a subdirectory; the low 31 bits
      // are offsets from the directory's start. Numeric types are passed over.
      if ((name & 0x80000000u) && (data & 0x80000000u) && NameIsPipl(name & 0x7FFFFFFFu))
        Entries(data & 0x7FFFFFFFu, [this](uint32_t, uint32_t d) { Item(d, 1); });
    });
  }

 private:
  // A name or a language level; depth 1 may still hold languages below.
  void Item(uint32_t data, int depth) {
    // A clear high bit means a data entry. Subdirectories are followed at depth 1 only, so a
    // directory that points back to itself can't recurse without end.
    if (!(data & 0x80000000u)) {
      Data(data);
    } else if (depth < 2) {
      Entries(data & 0x7FFFFFFFu, [this, depth](uint32_t, uint32_t d) { Item(d, depth + 1); });
    }
  }

  template <typename F>
  void Entries(uint32_t off, F&& each) {
    uint32_t named = 0, ids = 0;
    if (!dir_.U16(uint64_t(off) + 12, named) || !dir_.U16(uint64_t(off) + 14, ids)) return;
    // visited_ is shared by all levels of the walk, so overlapping directories can't multiply the
    // work past kMaxVisits.
    for (uint32_t i = 0; i < named + ids && out_.size() < kMaxBlocks && ++visited_ < kMaxVisits; ++i) {
      uint32_t name = 0, data = 0;
      const uint64_t e = uint64_t(off) + 16 + uint64_t(i) * 8;
      if (!dir_.U32(e, name) || !dir_.U32(e + 4, data)) return;
      each(name, data);
    }
  }

  bool NameIsPipl(uint32_t off) const {
    uint32_t len = 0, c = 0;
    // Resource names are a 16-bit length followed by UTF-16 units, without a terminator. The
    // comparison is case-sensitive.
    if (!dir_.U16(off, len) || len != 4) return false;
    for (uint32_t i = 0; i < 4; ++i)
      if (!dir_.U16(uint64_t(off) + 2 + 2 * i, c) || c != uint32_t("PIPL"[i])) return false;
    return true;
  }

  void Data(uint32_t off) {
    uint32_t rva = 0, size = 0;
    if (!dir_.U32(off, rva) || !dir_.U32(uint64_t(off) + 4, size)) return;
    uint64_t at = 0, avail = 0;
    // A block that runs past its section or the file is dropped whole, not shortened.
    if (!pe_.Locate(rva, at, avail) || size > avail) return;
    out_.emplace_back(file_.p + at, file_.p + at + size);
  }

  static constexpr uint32_t kMaxVisits = 1 << 16;
  // Starts at the resource directory, while file_ is the whole file, because Locate returns file
  // offsets.
  Bytes dir_;
  Bytes file_;
  const PeImage& pe_;
  std::vector<CPiplReader::Block>& out_;
  uint32_t visited_ = 0;
};

}  // namespace

CPiplReader::Binary CPiplReader::ReadFile(const uint8_t* data, size_t size, std::vector<Block>& pipls) {
  pipls.clear();
  if (ReadPe(data, size, pipls)) return Binary::Pe;
  pipls.clear();
  if (ReadElf(data, size, pipls)) return Binary::Elf;
  pipls.clear();
  return Binary::None;
}

bool CPiplReader::ReadPe(const uint8_t* data, size_t size, std::vector<Block>& pipls) {
  const Bytes file{data, size};
  PeImage pe(file);
  uint32_t rva = 0, dirSize = 0;
  // A PE file without a resource directory gives false; one that has the directory but no PIPL
  // type gives true and no blocks.
  if (!pe.Open(rva, dirSize)) return false;
  uint64_t at = 0, avail = 0;
  if (!pe.Locate(rva, at, avail)) return false;
  // Offsets in the directory count from its start; data entries name RVAs.
  ResourceWalk(Bytes{data + at, size_t(std::min<uint64_t>(avail, dirSize))}, file, pe, pipls).Root();
  return true;
}

bool CPiplReader::ReadElf(const uint8_t* data, size_t size, std::vector<Block>& pipls) {
  Bytes b{data, size};
  // The minimum of 16 bytes also covers the direct reads of data[4] and data[5] below.
  if (size < 16 || std::memcmp(data, "\x7F" "ELF", 4) != 0) return false;
  const int cls = data[4];
  if ((cls != 1 && cls != 2) || (data[5] != 1 && data[5] != 2)) return false;
  b.big = data[5] == 2;
  const bool wide = cls == 2;
  uint64_t shoff = 0;
  uint32_t entSize = 0, count = 0, strIndex = 0, off32 = 0;
  if (wide ? !b.U64(0x28, shoff) : !b.U32(0x20, off32)) return false;
  if (!wide) shoff = off32;
  // Entry size, entry count and name-table index are three adjacent 16-bit fields, at an offset
  // that depends on the class.
  const uint64_t meta = wide ? 0x3A : 0x2E;
  if (!b.U16(meta, entSize) || !b.U16(meta + 2, count) || !b.U16(meta + 4, strIndex)) return false;
  // strIndex >= count also refuses an empty table. With the full table in range, the header reads
  // in span can't fail.
  if (entSize < (wide ? 0x40u : 0x28u) || strIndex >= count || !b.Has(shoff, uint64_t(count) * entSize)) return false;
  // Offset and size of section i, NOBITS as empty.
  const auto span = [&](uint32_t i, uint32_t& name, uint64_t& off, uint64_t& len) {
    const uint64_t h = shoff + uint64_t(i) * entSize;
    uint32_t type = 0, o = 0, l = 0;
    b.U32(h, name);
    b.U32(h + 4, type);
    if (wide) {
      b.U64(h + 0x18, off);
      b.U64(h + 0x20, len);
    } else {
      b.U32(h + 0x10, o);
      b.U32(h + 0x14, l);
      off = o;
      len = l;
    }
    if (type == 8) len = 0;
    return b.Has(off, len);
  };
  uint32_t ignored = 0;
  uint64_t strOff = 0, strLen = 0;
  if (!span(strIndex, ignored, strOff, strLen)) return false;
  static const char kName[] = ".pipl";
  for (uint32_t i = 0; i < count && pipls.size() < kMaxBlocks; ++i) {
    uint32_t name = 0;
    uint64_t off = 0, len = 0;
    // A section with a bad span or name is skipped without failing the file. sizeof kName is 6
    // with the terminator, so ".pipl2" doesn't match.
    if (!span(i, name, off, len) || name >= strLen || strLen - name < sizeof kName) continue;
    if (std::memcmp(data + strOff + name, kName, sizeof kName) != 0) continue;
    pipls.emplace_back(data + off, data + off + len);
  }
  return true;
}

bool CPiplReader::ParsePiPL(const uint8_t* data, size_t size, PiplProperties& out) {
  const Bytes b{data, size};
  uint32_t count = 0;
  // The count is at offset 6 and the properties start at 10. On false, out may already hold some
  // of the properties.
  if (!b.U32(6, count)) return false;
  const auto text = [](const uint8_t* d, uint32_t len) {
    if (len == 0) return std::string();
    // The first byte is the text's length, limited by the data present and by kMaxText: len 8 with
    // a first byte of 5 gives 5 characters, with 200 it gives 7.
    const size_t n = std::min<size_t>({d[0], len - 1, kMaxText});
    return std::string(reinterpret_cast<const char*>(d + 1), n);
  };
  int flags = 0;
  uint64_t pos = 10;
  // Each round advances at least 16 bytes, so an overstated count soon fails the range check.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0, len = 0;
    if (!b.U32(pos + 4, key) || !b.U32(pos + 12, len) || !b.Has(pos + 16, len)) return false;
    const uint8_t* d = data + pos + 16;
    switch (key) {
      case kKeyKind: {
        uint32_t kind = 0;
        if (len != 4 || !b.U32(pos + 16, kind) || kind != kKind8BFM) return false;
        flags |= 1;
        break;
      }
      case kKeyCatg:
        out.category = text(d, len);
        flags |= 2;
        break;
      case kKeyName:
        out.name = text(d, len);
        flags |= 4;
        break;
      case kKeyWx86: {
        // The terminator may be missing; then the data length counts. A name that is too long is
        // refused, not cut as the texts are, since a shortened symbol would name something else.
        const size_t n = strnlen(reinterpret_cast<const char*>(d), len);
        if (n > kMaxEntryPoint) return false;
        out.entryPoint.assign(reinterpret_cast<const char*>(d), n);
        flags |= 8;
        break;
      }
      case kKeyMode:
        if (len > 0 && (d[0] & 0x10)) flags |= 16;
        break;
      default:
        break;
    }
    // Unknown keys are stepped over too. A 4-byte property at 10 puts the next one at 10 + 16 + 4
    // = 30.
    pos += 16 + uint64_t(len);
  }
  // 1 + 2 + 4 + 8 + 16: each of the five properties was seen, in whatever order.
  return flags == 31;
}
