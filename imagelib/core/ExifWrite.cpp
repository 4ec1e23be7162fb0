// CExif: tag setters, serialisation into an APP1 payload, minimal EXIF.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "imagelib/core/Exif.h"
#include "imagelib/core/ExifTags.h"

using namespace exiftags;

namespace {

// Stores tag values in the tables and serialises all tables into one APP1 payload. Values are kept
// in host byte order and turned into the file's order only on output. Write runs WritePass twice:
// with m_Out null it only measures and records positions in Layout, then it writes into a
// zero-filled buffer using those positions. Both passes must therefore take the same steps and
// find tables of the same size. m_IfdWrite and m_DataWrite carry the current position from one
// table to the next.
constexpr size_t kMaxBlock = 65532;

uint32_t RationalNumerator(double v) {
  double x = v * 1000.0 + 0.5;
  // Written as a negation because comparisons with NaN are false: a plain x < 0.0 would let NaN
  // through to the cast.
  if (!(x >= 0.0)) return 0;  // negative or NaN
  // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
  if (x >= 4294967295.0) return 4294967295u;
  return uint32_t(x);
}

// Half away from zero, so that -1.0 stays -1000/1000.
int32_t SignedNumerator(double v) {
  double x = v * 1000.0;
  if (std::isnan(x)) return 0;
  // The cast below cuts towards zero, so the half must point away from it: -1.0 becomes -1000.5
  // and then -1000.
  x = x < 0 ? x - 0.5 : x + 0.5;
  if (x <= -2147483648.0) return INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return int32_t(x);
}

// Numerator and denominator 1000 for each value, as 32-bit words.
template <typename F>
std::vector<uint32_t> Thousandths(const double* values, int n, F numerator) {
  // n must not be negative; both callers check that first. One value of 72.0 gives the words 72000
  // and 1000.
  std::vector<uint32_t> r(size_t(n) * 2);
  for (int k = 0; k < n; ++k) {
    r[2 * k] = uint32_t(numerator(values[k]));
    r[2 * k + 1] = 1000;
  }
  return r;
}

}  // namespace

// Positions found by the measuring pass, and the pad bytes each table got.
struct CExif::Layout {
  // Positions count from the payload's first byte; WritePass subtracts m_Tiff before storing them
  // in tags.
  size_t exif = 0, gps = 0, interop = 0, thumb = 0, strips = 0;
  int pads[6] = {};
  bool written[6] = {};
};

// ---------------------------------------------------------------------------
// Setting tags

int CExif::AllocTag(TagTable& t, int tag, int type, uint32_t count) {
  const uint64_t size = uint64_t(count) * TagByteSize(type);
  // Header and values share one zeroed block. It must come from the malloc family because
  // AccessTag may later pass it to realloc.
  auto* rec = static_cast<_TiffMemTag*>(std::calloc(1, sizeof(_TiffMemTag) + size_t(size)));
  if (!rec) return -1;
  rec->tag = uint16_t(tag);
  rec->type = uint16_t(type);
  rec->count = count;
  rec->raw = 0;
  // Inserts before the first larger tag, which keeps a sorted table ascending and puts a repeated
  // tag behind its equals.
  auto at = std::find_if(t.begin(), t.end(), [&](const TagPtr& r) { return r->tag > rec->tag; });
  try {
    at = t.insert(at, TagPtr(rec));
  } catch (...) {
    return -1;  // the record was freed by its owner
  }
  return int(at - t.begin());
}

// Returns the index of a record with room for count zeroed elements, or -1. An existing record
// keeps its type but may move in memory, so data pointers taken before the call must not be used
// afterwards.
int CExif::AccessTag(int table, int tag, int type, uint32_t count) {
  TagTable* t = GetTMT(table);
  if (!t) return -1;
  int i = GetTagIndex(*t, tag);
  if (i < 0) return AllocTag(*t, tag, type, count);
  _TiffMemTag* old = (*t)[i].get();
  // Room for count elements of both types, so that writing under the kept
  // type never reads past the data.
  const int esz = std::max(TagByteSize(type), TagByteSize(old->type));
  const size_t size = size_t(uint64_t(count) * esz);
  // On failure the old record is untouched and still owned by the table. On success the old
  // pointer is dead, so the owner has to release it, not free it, before taking the new one.
  auto* rec = static_cast<_TiffMemTag*>(std::realloc(old, sizeof(_TiffMemTag) + size));
  if (!rec) return -1;
  (void)(*t)[i].release();
  (*t)[i].reset(rec);
  rec->count = count;
  std::memset(rec->Data(), 0, size);
  return i;
}

// With n == 0 the tag exists without any value, and values may then be null.
int CExif::SetValues(int table, int tag, int type, const void* values, int n) {
  if (n < 0 || (n > 0 && !values)) return 0;
  int i = AccessTag(table, tag, type, uint32_t(n));
  if (i < 0) return 0;
  if (n > 0) std::memcpy((*GetTMT(table))[i]->Data(), values, size_t(TagByteSize(type)) * size_t(n));
  return 1;
}

int CExif::WriteTag(int table, int tag, const char* text, int length) {
  if (!text) return 0;
  // A negative length means a terminated string; the terminating zero is counted too, so "abc"
  // gives 4.
  if (length < 0) length = int(std::strlen(text)) + 1;
  return SetValues(table, tag, 2, text, length);
}

int CExif::WriteUndefinedTag(int table, int tag, const uint8_t* bytes, int length) {
  return SetValues(table, tag, 7, bytes, length);
}

int CExif::WriteTag(int table, int tag, const uint16_t* values, int n) {
  return SetValues(table, tag, 3, values, n);
}

int CExif::WriteTag(int table, int tag, const uint32_t* values, int n) {
  return SetValues(table, tag, 4, values, n);
}

int CExif::WriteTag(int table, int tag, const double* values, int n) {
  // Has to come before Thousandths, which reads values unchecked. n counts rationals, each being
  // two 32-bit words.
  if (n < 0 || (n > 0 && !values)) return 0;
  return SetValues(table, tag, 5, Thousandths(values, n, RationalNumerator).data(), n);
}

int CExif::WriteSTag(int table, int tag, const double* values, int n) {
  if (n < 0 || (n > 0 && !values)) return 0;
  return SetValues(table, tag, 10, Thousandths(values, n, SignedNumerator).data(), n);
}

// Overwrites the first value in place and never adds or resizes a record, so the final pass can
// call it without upsetting the measured layout. Returns 0 if the tag is missing or the value
// doesn't fit.
int CExif::SetTagOffset(TagTable& t, int tag, uint32_t value) {
  int i = GetTagIndex(t, tag);
  if (i < 0) return 0;
  _TiffMemTag& r = *t[i];
  if (r.type == 3) {
    if (r.count < 1 || value > 0xFFFF) return 0;
    const uint16_t v = uint16_t(value);
    std::memcpy(r.Data(), &v, 2);
    return 1;
  }
  if (uint64_t(r.count) * TagByteSize(r.type) < 4) return 0;
  std::memcpy(r.Data(), &value, 4);
  return 1;
}

// ---------------------------------------------------------------------------
// Serialisation

bool CExif::WriteBlock(size_t pos, const void* p, size_t n) {
  if (!m_Out || n == 0) return true;  // measuring, or nothing to write
  // Compares with the remaining room instead of computing pos + n, which could wrap. With m_Len
  // 100 and pos 98, a block of 4 is refused.
  if (pos > m_Len || n > m_Len - pos) return false;
  std::memcpy(m_Out + pos, p, n);
  return true;
}

bool CExif::WriteWord(size_t pos, uint16_t v) {
  // 0x1234 is stored as 12 34 in Motorola order and as 34 12 otherwise.
  const uint8_t b[2] = {uint8_t(m_Motorola ? v >> 8 : v), uint8_t(m_Motorola ? v : v >> 8)};
  return WriteBlock(pos, b, 2);
}

bool CExif::WriteDWord(size_t pos, uint32_t v) {
  uint8_t b[4];
  for (int k = 0; k < 4; ++k) b[m_Motorola ? 3 - k : k] = uint8_t(v >> (8 * k));
  return WriteBlock(pos, b, 4);
}

// Size of a table written from start (6 + 12 per entry + its long values +
// pad bytes), for the tables that are counted without being written.
size_t CExif::GetIFDSize(const TagTable& t, size_t start, int* pads) const {
  // Follows WriteIFD's padding rule: the position is made even before each entry, even if its
  // value is short, and not after the last. Two values of 5 and 10 bytes from start 0 give 30 + 15
  // + 1 = 46.
  size_t data = start + 6 + 12 * t.size();
  size_t longValues = 0;
  int pad = 0;
  for (const TagPtr& r : t) {
    if (data & 1) {
      ++data;
      ++pad;
    }
    const uint64_t size = uint64_t(r->count) * TagByteSize(r->type);
    if (size > 4) {
      longValues += size_t(size);
      data += size_t(size);
    }
  }
  if (pads) *pads = pad;
  return 6 + 12 * t.size() + longValues + pad;
}

bool CExif::WriteTagData(const _TiffMemTag& r, size_t entry, Layout&) {
  if (r.count == 0) return true;  // no value bytes, whatever the type
  if (r.type < 1 || r.type > 10) return false;
  const int esz = TagByteSize(r.type);
  const size_t size = size_t(uint64_t(r.count) * esz);
  // Up to 4 bytes sit in the entry itself; longer values go to m_DataWrite, which must also
  // advance while measuring, hence before the m_Out test.
  size_t at = entry + 8;
  if (size > 4) {
    at = m_DataWrite;
    m_DataWrite += size;
  }
  if (!m_Out) return true;
  const uint8_t* d = r.Data();
  if (esz == 1) return WriteBlock(at, d, size);
  for (size_t k = 0; k < size; k += esz) {
    if (esz == 2) {
      uint16_t v;
      std::memcpy(&v, d + k, 2);
      if (!WriteWord(at + k, v)) return false;
    } else {
      // An 8-byte rational is two numbers, so each half is put in byte order by itself.
      for (int h = 0; h < esz; h += 4) {
        uint32_t v;
        std::memcpy(&v, d + k + h, 4);
        if (!WriteDWord(at + k + h, v)) return false;
      }
    }
  }
  return true;
}

bool CExif::WriteMakerNote(Layout& lay) {
  if (m_Tables[EXIF_MAKERNOTE - 1].empty()) return true;
  if (m_MakerKind == 1 || m_MakerKind == 2) {
    if (!WriteBlock(m_DataWrite, m_MakerKind == 1 ? kOlympusHeader : kNikonHeader, 8)) return false;
    m_DataWrite += 8;
  }
  // WriteIFD starts at m_IfdWrite, so that is lent to the nested table and given back, also on
  // failure.
  const size_t outer = m_IfdWrite;
  m_IfdWrite = m_DataWrite;
  bool ok = WriteIFD(EXIF_MAKERNOTE, 0, lay);
  m_IfdWrite = outer;
  return ok;
}

// Writes the table at m_IfdWrite with its long values behind it; m_DataWrite
// ends behind them. next == UINT32_MAX links the next IFD to that end.
bool CExif::WriteIFD(int table, uint32_t next, Layout& lay) {
  const TagTable& t = m_Tables[table - 1];
  if (t.size() > 0xFFFF) return false;
  const size_t ifd = m_IfdWrite;
  if (!WriteWord(ifd, uint16_t(t.size()))) return false;
  // 2 bytes of entry count, 12 per entry and 4 for the link: three entries at 14 put the first
  // long value at 56.
  m_DataWrite = ifd + 2 + 12 * t.size() + 4;
  lay.written[table - 1] = true;
  for (size_t i = 0; i < t.size(); ++i) {
    const _TiffMemTag& r = *t[i];
    const size_t entry = ifd + 2 + 12 * i;
    if (m_DataWrite & 1) {
      ++m_DataWrite;  // the block is zero-filled: the pad is already there
      ++lay.pads[table - 1];
    }
    // The note is the first entry of its tag; a repeated one is plain data.
    const bool isNote = table == EXIF_EXIF && r.tag == kMakerNote && int(i) == GetTagIndex(t, kMakerNote);
    const bool rawNote = isNote && m_MakerLength > 0;
    const size_t resume = m_DataWrite;
    // A kept note goes to its fixed offset, inside the gap WritePass leaves before IFD0;
    // afterwards resume takes the position back to the normal data.
    if (rawNote) m_DataWrite = m_Tiff + m_MakerOffset;
    const uint64_t size = uint64_t(r.count) * TagByteSize(r.type);
    if (!WriteWord(entry, r.tag) || !WriteWord(entry + 2, r.type) || !WriteDWord(entry + 4, r.count))
      return false;
    // Must precede the value, because writing it moves m_DataWrite. Offsets count from the TIFF
    // header, not from the payload's start.
    if (size > 4 && !WriteDWord(entry + 8, uint32_t(m_DataWrite - m_Tiff))) return false;
    bool ok;
    if (isNote && !rawNote && m_MakerKind != 0) {
      // The entry keeps the note's old count: a shorter rebuilt note is
      // padded to it, so that the next value doesn't lie inside that range.
      const size_t start = m_DataWrite;
      ok = r.type >= 1 && r.type <= 10 && WriteMakerNote(lay);
      // An entry of 200 bytes with a rebuilt note of 150 still moves the next value to start +
      // 200.
      if (size > 4) m_DataWrite = std::max(m_DataWrite, start + size_t(size));
    } else {
      ok = WriteTagData(r, entry, lay);
    }
    if (!ok) return false;
    if (rawNote) m_DataWrite = resume;
  }
  if (next == UINT32_MAX) next = uint32_t(m_DataWrite - m_Tiff);
  return WriteDWord(ifd + 2 + 12 * t.size(), next);
}

bool CExif::WritePass(bool final, Layout& lay) {
  TagTable& ifd0 = m_Tables[EXIF_IFD0 - 1];
  TagTable& ifd1 = m_Tables[EXIF_IFD1 - 1];
  TagTable& exif = m_Tables[EXIF_EXIF - 1];
  // WriteIFD adds to pads, so each pass has to start from zero.
  for (int k = 0; k < 6; ++k) {
    lay.pads[k] = 0;
    lay.written[k] = false;
  }
  // Room for a kept note at its fixed offset. With offset 1000 and length 300 the gap is 1300, so
  // IFD0 lies at 1308 from the TIFF header and at 1314 in the payload.
  const size_t gap = size_t(m_MakerOffset) + m_MakerLength;
  if (!WriteBlock(0, "Exif\0\0", 6) || !WriteBlock(6, m_Motorola ? "MM" : "II", 2) ||
      !WriteWord(8, 42) || !WriteDWord(10, uint32_t(8 + gap)))
    return false;
  m_IfdWrite = m_DataWrite = 14 + gap;

  const bool gps = !m_Tables[EXIF_GPS - 1].empty();
  // The pointer tags must exist beforehand: adding one during the final pass would enlarge IFD0
  // and shift everything measured behind it.
  if (GetTagIndex(ifd0, kExifIfd) < 0 || (gps && GetTagIndex(ifd0, kGpsIfd) < 0)) return false;
  if (final) {
    // Uses the position from the measuring pass, since the EXIF table is written only after IFD0.
    if (!SetTagOffset(ifd0, kExifIfd, uint32_t(lay.exif - m_Tiff))) return false;
    if (gps && !SetTagOffset(ifd0, kGpsIfd, uint32_t(lay.gps - m_Tiff))) return false;
  }
  if (!WriteIFD(EXIF_IFD0, UINT32_MAX, lay)) return false;

  // IFD1 starts exactly where IFD0's link, passed as UINT32_MAX, points.
  m_IfdWrite = m_DataWrite;
  if (final && !m_Thumb.empty()) {
    SetTagOffset(ifd1, kThumbOffset, uint32_t(lay.thumb - m_Tiff));
    SetTagOffset(ifd1, kThumbLength, uint32_t(m_Thumb.size()));
  }
  if (final && !m_Strips.empty() && !SetStripOffsets(uint32_t(lay.strips - m_Tiff))) return false;
  if (!WriteIFD(EXIF_IFD1, 0, lay)) return false;

  lay.exif = m_IfdWrite = m_DataWrite;
  // The result is ignored, so an EXIF table without this tag doesn't fail the pass.
  if (final) SetTagOffset(exif, kInteropIfd, uint32_t(lay.interop - m_Tiff));
  if (!WriteIFD(EXIF_EXIF, 0, lay)) return false;

  if (gps) {
    lay.gps = m_IfdWrite = m_DataWrite;
    if (!WriteIFD(EXIF_GPS, 0, lay)) return false;
  }
  lay.interop = m_IfdWrite = m_DataWrite;
  if (!WriteIFD(EXIF_INTEROP, 0, lay)) return false;

  lay.thumb = m_DataWrite;
  if (!WriteBlock(m_DataWrite, m_Thumb.data(), m_Thumb.size())) return false;
  m_DataWrite += m_Thumb.size();
  lay.strips = m_DataWrite;
  if (!WriteBlock(m_DataWrite, m_Strips.data(), m_Strips.size())) return false;
  m_DataWrite += m_Strips.size();
  return true;
}

// IFD1's StripOffsets for the strips written from start on, each behind the
// one before by its StripByteCounts (as ReadStrips left them: matching).
bool CExif::SetStripOffsets(uint32_t start) {
  TagTable& ifd1 = m_Tables[EXIF_IFD1 - 1];
  const int io = GetTagIndex(ifd1, kStripOffsets), ic = GetTagIndex(ifd1, kStripByteCounts);
  // The counts must agree because the loop reads one byte count for each offset. Start 1000 with
  // counts 300 and 200 gives offsets 1000 and 1300.
  if (io < 0 || ic < 0 || ifd1[io]->count != ifd1[ic]->count) return false;
  _TiffMemTag& offsets = *ifd1[io];
  uint64_t at = start;
  for (uint32_t k = 0; k < offsets.count; ++k) {
    if (offsets.type == 3) {
      if (at > 0xFFFF) return false;
      const uint16_t v = uint16_t(at);
      std::memcpy(offsets.Data() + 2 * size_t(k), &v, 2);
    } else {
      const uint32_t v = uint32_t(at);
      std::memcpy(offsets.Data() + 4 * size_t(k), &v, 4);
    }
    at += TagValue(*ifd1[ic], k);
  }
  return true;
}

// app1 is replaced only after a complete final pass; on failure it keeps its old content.
int CExif::Write(std::vector<uint8_t>& app1) {
  m_Out = nullptr;
  m_Len = 0;
  Layout lay;
  bool ok = WritePass(false, lay);
  if (ok) {
    // 14 + every table's size (also those not written) + the kept note's
    // offset + the thumbnail.
    uint64_t length = 14 + uint64_t(m_MakerOffset) + m_Thumb.size() + m_Strips.size();
    for (int k = 0; k < 6; ++k) {
      const TagTable& t = m_Tables[k];
      int pads = lay.pads[k];
      // An empty GPS table isn't written but still counts 6 bytes, so the payload can be longer
      // than the data and end in zeros.
      if (!lay.written[k]) GetIFDSize(t, 0, &pads);
      uint64_t longValues = 0;
      for (const TagPtr& r : t) {
        // A kept note's bytes are counted here as its entry's long value, which is why only its
        // offset was added above.
        const uint64_t size = uint64_t(r->count) * TagByteSize(r->type);
        if (size > 4) longValues += size;
      }
      length += 6 + 12 * uint64_t(t.size()) + longValues + pads;
    }
    ok = length <= kMaxBlock;
    if (ok) {
      try {
        // The zero fill matters: pad bytes, the gap and unused value bytes are skipped, not
        // written.
        std::vector<uint8_t> out(size_t(length), 0);
        m_Out = out.data();
        m_Len = out.size();
        ok = WritePass(true, lay);
        if (ok) app1.swap(out);
      } catch (...) {
        ok = false;
      }
    }
  }
  // The buffer now belongs to app1 or is gone, and a null m_Out is what marks a measuring pass.
  m_Out = nullptr;
  m_Len = 0;
  return ok ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Minimal EXIF

int CExif::Create(const char* path) {
  Exit();
  char date[64];
  // Without a usable file time the date stays 19 blanks and a zero, the same 20 characters as a
  // real one.
  std::memset(date, ' ', 19);
  date[19] = 0;
  if (path) {
    if (FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      struct statx sx {};
      time_t when = 0;
      bool have = false;
      if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        // Not every file system records a creation time; the mask tells whether it was filled in,
        // else the modification time serves.
        if (sx.stx_mask & STATX_BTIME) {
          when = time_t(sx.stx_btime.tv_sec);
          have = true;
        } else if (sx.stx_mask & STATX_MTIME) {
          when = time_t(sx.stx_mtime.tv_sec);
          have = true;
        }
      }
      struct tm lt {};
      if (have && localtime_r(&when, &lt)) {
        char text[64];
        std::snprintf(text, sizeof text, "%d:%02d:%02d %02d:%02d:%02d", lt.tm_year + 1900,
                      lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec);
        std::memcpy(date, text, 19);
        date[19] = 0;
      }
    }
  }
  const uint16_t zero16 = 0, six = 6;
  const uint32_t zero32 = 0;
  // The zeros for the EXIF pointer and the thumbnail's offset and length are placeholders. They
  // must exist already, because WritePass patches entries but doesn't add them.
  bool ok = WriteUndefinedTag(EXIF_EXIF, 36864, reinterpret_cast<const uint8_t*>("0210"), 4) &&
            WriteUndefinedTag(EXIF_EXIF, 40960, reinterpret_cast<const uint8_t*>("0100"), 4) &&
            WriteTag(EXIF_EXIF, 36867, date, 20) && WriteTag(EXIF_EXIF, 36868, date, 20) &&
            WriteTag(EXIF_IFD0, 306, date, 20) && WriteTag(EXIF_EXIF, 40962, &zero16, 1) &&
            WriteTag(EXIF_EXIF, 40963, &zero16, 1) && WriteTag(EXIF_IFD0, kExifIfd, &zero32, 1) &&
            WriteTag(EXIF_IFD1, 259, &six, 1) && WriteTag(EXIF_IFD1, kThumbOffset, &zero32, 1) &&
            WriteTag(EXIF_IFD1, kThumbLength, &zero32, 1);
  m_HasExif = ok ? 1 : 0;
  return m_HasExif;
}
