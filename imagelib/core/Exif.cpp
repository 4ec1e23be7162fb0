// CExif: tables, block reader and read accessors.
#include "imagelib/core/Exif.h"

#include <cstring>

#include "imagelib/core/ExifTags.h"

using namespace exiftags;

namespace {

// Exclusive limit, applied separately to the JPEG thumbnail and to the sum of all strips: 63999
// bytes are kept, 64000 are not.
constexpr uint32_t kMaxThumb = 64000;

}  // namespace

CExif::CExif() = default;

CExif::~CExif() { Exit(); }

void CExif::Exit() {
  m_Thumb.clear();
  m_Strips.clear();
  for (TagTable& t : m_Tables) DeleteTags(t);
  m_MakerOffset = 0;
  m_MakerLength = 0;
  m_MakerKind = 0;
  m_HasExif = 0;
}

// Unknown types count as one byte per element, so a size is 0 only when the count is 0; ReadIFD
// relies on that to let empty entries of any type through.
int CExif::TagByteSize(int type) {
  switch (type) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 1;
  }
}

CExif::TagTable* CExif::GetTMT(int table) {
  if (table < EXIF_IFD0 || table > EXIF_MAKERNOTE) return nullptr;
  return &m_Tables[table - 1];
}

// The first match wins: ReadIFD keeps duplicate entries, and later ones stay out of reach of
// lookups.
int CExif::GetTagIndex(const TagTable& t, int tag) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i]->tag == tag) return static_cast<int>(i);
  return -1;
}

// First data value as an unsigned number: the 16-bit value of a SHORT, else
// the first 32 bits; -1 when the tag is missing or holds less than that.
int64_t CExif::GetTagOffset(const TagTable& t, int tag) {
  int i = GetTagIndex(t, tag);
  if (i < 0) return -1;
  const _TiffMemTag& r = *t[i];
  uint64_t size = uint64_t(r.count) * TagByteSize(r.type);
  if (r.type == 3) {
    if (r.count < 1) return -1;
    uint16_t v;
    std::memcpy(&v, r.Data(), 2);
    return v;
  }
  if (size < 4) return -1;
  uint32_t v;
  std::memcpy(&v, r.Data(), 4);
  return v;
}

// ---------------------------------------------------------------------------
// Reading the block

bool CExif::ReadBlock(void* out, size_t n) {
  // m_Pos may already lie past the end, because offsets from the block are stored in it unchecked.
  // Testing that first keeps the subtraction from wrapping; with m_Len 100 and m_Pos 98, a read of
  // 4 fails as only 2 bytes are left.
  if (m_Pos > m_Len || n > m_Len - m_Pos) return false;
  std::memcpy(out, m_In + m_Pos, n);
  m_Pos += n;
  return true;
}

bool CExif::ReadWord(uint16_t& v) {
  uint8_t b[2];
  if (!ReadBlock(b, 2)) return false;
  v = m_Motorola ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
  return true;
}

bool CExif::ReadDWord(uint32_t& v) {
  uint8_t b[4];
  if (!ReadBlock(b, 4)) return false;
  v = m_Motorola ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                 : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
  return true;
}

// Expects m_Pos on the first entry and leaves it behind the last, where the offset of the next IFD
// stands for the caller to read. On failure the entries read so far stay in t.
bool CExif::ReadIFD(TagTable& t, int n) {
  DeleteTags(t);
  for (int i = 0; i < n; ++i) {
    uint16_t tag, type;
    uint32_t count, raw;
    if (!ReadWord(tag) || !ReadWord(type) || !ReadDWord(count)) return false;
    // A value of up to four bytes is read again from this field by its own type, as raw would be
    // wrong for short ones: a big-endian SHORT 5 stored as 00 05 00 00 gives raw 0x00050000 but
    // the value 5.
    size_t field = m_Pos;
    if (!ReadDWord(raw)) return false;
    const int esz = TagByteSize(type);
    const uint64_t size = uint64_t(count) * esz;
    if (size != 0 && (type < 1 || type > 10)) return false;
    uint64_t at = field;
    if (size > 4) {
      // Offsets count from the TIFF header, and the 64-bit sum can't wrap, so the test below
      // covers the value's whole extent before memory is taken for it.
      at = uint64_t(m_Tiff) + raw;
      if (at > m_Len || size > m_Len - at) return false;
    }
    // Entries may share their data; cap what one block can make us allocate.
    m_ReadBudget += size;
    // The sum runs over all tables of one Read: a 1000-byte block may take up 69536 bytes of
    // values.
    if (m_ReadBudget > 4 * uint64_t(m_Len) + 65536) return false;
    auto* rec = static_cast<_TiffMemTag*>(std::malloc(sizeof(_TiffMemTag) + size_t(size)));
    if (!rec) return false;
    TagPtr owned(rec);
    rec->tag = tag;
    rec->type = type;
    rec->count = count;
    rec->raw = raw;
    const size_t savedPos = m_Pos;
    m_Pos = size_t(at);
    bool ok = true;
    uint8_t* d = rec->Data();
    if (esz == 1) {
      ok = ReadBlock(d, size_t(size));
    } else {
      for (uint64_t k = 0; ok && k < size / esz; ++k) {
        if (esz == 2) {
          uint16_t v;
          ok = ReadWord(v);
          std::memcpy(d + 2 * k, &v, 2);
        } else {  // 4, or 8 as two 32-bit halves
          // Each half is swapped by itself, so the numerator stays in the first four bytes
          // whatever the block's byte order.
          for (int h = 0; ok && h < esz / 4; ++h) {
            uint32_t v;
            ok = ReadDWord(v);
            std::memcpy(d + k * esz + 4 * h, &v, 4);
          }
        }
      }
    }
    m_Pos = savedPos;
    if (!ok) return false;
    t.push_back(std::move(owned));
  }
  return true;
}

bool CExif::ReadSubIFD(TagTable& source, TagTable& target, int tag) {
  DeleteTags(target);
  // A pointer tag without a value points nowhere: no sub-IFD.
  int64_t off = GetTagOffset(source, tag);
  if (off < 0) return true;
  // m_Pos is left behind the sub-IFD's entries; ReadFromBlock reads the trailing offset from
  // there.
  m_Pos = m_Tiff + size_t(off);
  uint16_t n;
  return ReadWord(n) && ReadIFD(target, n);
}

bool CExif::ReadMakerNote(size_t pos) {
  const size_t saved = m_Pos;
  TagTable& note = m_Tables[EXIF_MAKERNOTE - 1];
  bool found = false;
  // Reads the note's IFD whose count stands at ifd; false ends the checks.
  auto readAt = [&](size_t ifd, int kind) {
    m_Pos = ifd;
    uint16_t n;
    if (!ReadWord(n) || !ReadIFD(note, n)) return false;
    m_MakerKind = kind;
    found = true;
    return true;
  };
  auto header = [&](const uint8_t* sig) {
    return pos <= m_Len && m_Len - pos >= 8 && std::memcmp(m_In + pos, sig, 8) == 0;
  };
  auto make = [&](const char* name) {
    const TagTable& ifd0 = m_Tables[EXIF_IFD0 - 1];
    int i = GetTagIndex(ifd0, kMake);
    if (i < 0) return false;
    const _TiffMemTag& r = *ifd0[i];
    // Six bytes take in the terminating zero, so "Canon" matches but "Canon EOS" does not; the
    // size test keeps the comparison inside the record.
    return uint64_t(r.count) * TagByteSize(r.type) >= 6 && std::memcmp(r.Data(), name, 6) == 0;
  };
  do {
    // Olympus and Nikon notes have their IFD behind an 8-byte signature. CASIO and Canon ones
    // start with the IFD at once and are known by the Make tag, so IFD0 must have been read
    // before.
    if (header(kOlympusHeader) && !readAt(pos + 8, 1)) break;
    if (header(kNikonHeader) && !readAt(pos + 8, 2)) break;
    if (make("CASIO") && !readAt(pos, 3)) break;
    if (make("Canon") && !readAt(pos, 4)) break;
  } while (false);
  m_Pos = saved;
  return found;
}

// A note whose long values lie outside its own bytes was moved without its
// offsets being fixed: rebuilt, those values would be lost, so it is kept.
bool CExif::NoteValuesInside(uint32_t offset, uint64_t length) const {
  for (const TagPtr& r : m_Tables[EXIF_MAKERNOTE - 1]) {
    const uint64_t size = uint64_t(r->count) * TagByteSize(r->type);
    // Both offsets count from the TIFF header. For a note at 500 with 200 bytes, a 20-byte value
    // at 690 ends at 710, past 700, and counts as outside.
    if (size > 4 && (r->raw < offset || r->raw + size > offset + length)) return false;
  }
  return true;
}

bool CExif::ReadFromBlock() {
  if (m_Len < 6 || std::memcmp(m_In, "Exif", 5) != 0) return false;
  m_Tiff = 6;
  m_Pos = m_Tiff;
  uint8_t order[2];
  if (!ReadBlock(order, 2)) return false;
  if (order[0] == 'I' && order[1] == 'I') m_Motorola = 0;
  else if (order[0] == 'M' && order[1] == 'M') m_Motorola = 1;
  else return false;
  uint16_t magic;
  uint32_t off;
  // The byte order has to be set before this, as ReadWord and ReadDWord depend on it.
  if (!ReadWord(magic) || magic != 42 || !ReadDWord(off)) return false;

  uint16_t n;
  uint32_t next;
  m_Ifd0 = m_Tiff + off;
  m_Pos = m_Ifd0;
  if (!ReadWord(n) || !ReadIFD(m_Tables[0], n) || !ReadDWord(next)) return false;
  if (next != 0) {
    m_Ifd1 = m_Tiff + next;
    m_Pos = m_Ifd1;
    uint32_t unused;
    if (!ReadWord(n) || !ReadIFD(m_Tables[1], n) || !ReadDWord(unused)) return false;
  }

  struct Sub { int source, target; uint16_t tag; };
  static constexpr Sub subs[] = {{EXIF_IFD0, EXIF_EXIF, kExifIfd},
                                 {EXIF_IFD0, EXIF_GPS, kGpsIfd},
                                 {EXIF_EXIF, EXIF_INTEROP, kInteropIfd}};
  // The order matters: the interoperability pointer sits in the Exif table, which the first pass
  // fills.
  for (const Sub& s : subs) {
    TagTable& source = m_Tables[s.source - 1];
    if (!ReadSubIFD(source, m_Tables[s.target - 1], s.tag)) return false;
    uint32_t unused;
    // Only a pointer with a value has moved m_Pos to a sub-IFD; without one there is no trailing
    // offset to read.
    if (GetTagOffset(source, s.tag) >= 0 && !ReadDWord(unused)) return false;
  }
  if (GetTagIndex(m_Tables[0], kExifIfd) < 0) {
    const uint32_t zero = 0;
    // Write fails without an Exif pointer, so one with the value 0 is added. It comes after the
    // loop above, which would otherwise follow the 0 as an offset.
    if (!WriteTag(EXIF_IFD0, kExifIfd, &zero, 1)) return false;
  }

  TagTable& exif = m_Tables[EXIF_EXIF - 1];
  int mi = GetTagIndex(exif, kMakerNote);
  if (mi >= 0) {
    const _TiffMemTag& r = *exif[mi];
    const uint64_t length = uint64_t(r.count) * TagByteSize(r.type);
    const uint32_t offset = r.raw;
    if (length == 0) {
      exif.erase(exif.begin() + mi);
    } else {
      bool parsed = ReadMakerNote(m_Tiff + offset);
      if (parsed && !NoteValuesInside(offset, length)) {
        DeleteTags(m_Tables[EXIF_MAKERNOTE - 1]);
        m_MakerKind = 0;
        parsed = false;
      }
      // Unparsed notes go back as raw bytes at their old offset. One held in
      // the entry itself stays an ordinary tag; one that would overlap the
      // TIFF header can't be put back there and is dropped.
      if (!parsed && length > 4) {
        if (offset < 8) {
          exif.erase(exif.begin() + mi);
        } else {
          m_MakerOffset = offset;
          m_MakerLength = uint32_t(length);
        }
      }
    }
  }

  TagTable& ifd1 = m_Tables[EXIF_IFD1 - 1];
  int64_t length = GetTagOffset(ifd1, kThumbLength);
  // A missing, zero or too large length only means no thumbnail, whereas a usable length without
  // an offset fails the whole block.
  if (length > 0 && length < kMaxThumb) {
    if (GetTagIndex(ifd1, kThumbOffset) < 0) return false;
    int64_t at = GetTagOffset(ifd1, kThumbOffset);
    if (at < 0) return false;
    const uint64_t start = m_Tiff + uint64_t(at);
    // A thumbnail reaching past the block is left out; the rest stays good.
    if (start <= m_Len && uint64_t(length) <= m_Len - start)
      m_Thumb.assign(m_In + start, m_In + start + length);
  }
  ReadStrips();
  return true;
}

// index must be below count and the type 3 or 4; ReadStrips makes sure of both before calling.
uint32_t CExif::TagValue(const _TiffMemTag& r, uint32_t index) {
  if (r.type == 3) {
    uint16_t v;
    std::memcpy(&v, r.Data() + 2 * size_t(index), 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, r.Data() + 4 * size_t(index), 4);
  return v;
}

void CExif::RemoveTag(TagTable& t, int tag) {
  const int i = GetTagIndex(t, tag);
  if (i >= 0) t.erase(t.begin() + i);
}

// The strips of an uncompressed thumbnail are kept to be written again. Strip
// tags whose data can't be kept (outside the block, too long, not matching)
// are dropped: after a rewrite they would point at other data.
void CExif::ReadStrips() {
  TagTable& ifd1 = m_Tables[EXIF_IFD1 - 1];
  const int io = GetTagIndex(ifd1, kStripOffsets), ic = GetTagIndex(ifd1, kStripByteCounts);
  if (io < 0 && ic < 0) return;
  auto usable = [](const _TiffMemTag& r) { return (r.type == 3 || r.type == 4) && r.count > 0; };
  bool ok = io >= 0 && ic >= 0 && usable(*ifd1[io]) && usable(*ifd1[ic]) && ifd1[io]->count == ifd1[ic]->count;
  std::vector<uint8_t> strips;
  for (uint32_t k = 0; ok && k < ifd1[io]->count; ++k) {
    const uint64_t start = m_Tiff + uint64_t(TagValue(*ifd1[io], k));
    const uint32_t length = TagValue(*ifd1[ic], k);
    // The limit is on the running total: strips of 40000 and 23999 bytes pass, 40000 and 24000 do
    // not.
    ok = start <= m_Len && length <= m_Len - start && strips.size() + length < kMaxThumb;
    if (ok) strips.insert(strips.end(), m_In + start, m_In + start + length);
  }
  if (ok) {
    // Reached only when all strips are good, so m_Strips never holds part of a thumbnail.
    m_Strips.swap(strips);
    return;
  }
  RemoveTag(ifd1, kStripOffsets);
  RemoveTag(ifd1, kStripByteCounts);
}

int CExif::Read(const std::vector<uint8_t>& app1) {
  Exit();
  m_In = app1.data();
  m_Len = app1.size();
  m_Pos = 0;
  m_ReadBudget = 0;
  m_HasExif = ReadFromBlock() ? 1 : 0;
  // The bytes belong to the caller's vector; dropping the pointer keeps the object from holding an
  // address that may go stale.
  m_In = nullptr;
  m_Len = 0;
  m_Pos = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Accessors

int CExif::ReadTag(int table, int tag, std::string& text) {
  TagTable* t = GetTMT(table);
  if (!t) return 0;
  int i = GetTagIndex(*t, tag);
  if (i < 0) return 0;
  const _TiffMemTag& r = *(*t)[i];
  const size_t size = size_t(uint64_t(r.count) * TagByteSize(r.type));
  const auto* d = reinterpret_cast<const char*>(r.Data());
  // A numeric tag is taken byte by byte too, so on a little-endian host the SHORT 65 reads as "A".
  // A tag with no data gives an empty text and still returns 1.
  const void* zero = std::memchr(d, 0, size);
  text.assign(d, zero ? static_cast<const char*>(zero) - d : size);
  return 1;
}

namespace {

// Element index of a tag of one of the given types, or nullptr.
template <typename Table, typename Finder>
const _TiffMemTag* Element(Table* t, Finder find, int tag, int index, int typeA, int typeB) {
  // The table and finder types are template parameters because CExif's own are private and can't
  // be named here.
  if (!t) return nullptr;
  int i = find(*t, tag);
  if (i < 0) return nullptr;
  const _TiffMemTag* r = (*t)[i].get();
  if (r->type != typeA && r->type != typeB) return nullptr;
  if (index < 0 || uint32_t(index) >= r->count) return nullptr;
  return r;
}

}  // namespace

int CExif::ReadTag(int table, int tag, uint16_t& value, int index) {
  const _TiffMemTag* r = Element(GetTMT(table), GetTagIndex, tag, index, 3, 3);
  if (!r) return 0;
  std::memcpy(&value, r->Data() + 2 * size_t(index), 2);
  return 1;
}

int CExif::ReadTag(int table, int tag, uint32_t& value, int index) {
  const _TiffMemTag* r = Element(GetTMT(table), GetTagIndex, tag, index, 4, 4);
  if (!r) return 0;
  std::memcpy(&value, r->Data() + 4 * size_t(index), 4);
  return 1;
}

int CExif::ReadTag(int table, int tag, double& value, int index) {
  const _TiffMemTag* r = Element(GetTMT(table), GetTagIndex, tag, index, 5, 10);
  if (!r) return 0;
  const uint8_t* p = r->Data() + 8 * size_t(index);
  // The same bits differ by type: 0xFFFFFFFF over 1000 is 4294967.295 as RATIONAL and -0.001 as
  // SRATIONAL.
  if (r->type == 5) {
    uint32_t num, den;
    std::memcpy(&num, p, 4);
    std::memcpy(&den, p + 4, 4);
    value = double(num) / double(den);
  } else {
    int32_t num, den;
    std::memcpy(&num, p, 4);
    std::memcpy(&den, p + 4, 4);
    value = double(num) / double(den);
  }
  return 1;
}

int CExif::GetTagDataAdr(int table, int tag, void** data, int* size) {
  TagTable* t = GetTMT(table);
  if (!t || !data) return 0;
  int i = GetTagIndex(*t, tag);
  if (i < 0) return 0;
  _TiffMemTag& r = *(*t)[i];
  *data = r.Data();
  if (size) *size = int(uint64_t(r.count) * TagByteSize(r.type));
  return 1;
}
