#pragma once
// One EXIF block (the payload of a JPEG APP1 segment: "Exif", two zero bytes,
// the TIFF header, the IFDs and the thumbnail) held as six tag tables.
//
// Tables are chosen by an _EXIFTYPES value; any other value selects no table
// and every operation given one returns 0. Tag values are kept in host byte
// order; the byte order of the last block read is used again for writing.
// An uncompressed thumbnail's strips are carried and written again.
// Every read of a block is bounded by the block: a damaged or hostile block
// leaves HasExif() at 0 with the tables filled as far as they could be read.
// Results are 1 for success and 0 for failure unless stated; nothing throws.
// One object is used by one thread at a time.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"

// Table selectors.
enum _EXIFTYPES {
  EXIF_IFD0 = 1,        // main image
  EXIF_IFD1 = 2,        // thumbnail image
  EXIF_EXIF = 3,        // Exif sub-IFD
  EXIF_GPS = 4,         // GPS sub-IFD
  EXIF_INTEROP = 5,     // Interoperability sub-IFD
  EXIF_MAKERNOTE = 6,   // maker-note IFD (OLYMPUS, Nikon, CASIO, Canon only)
};

// One tag: a malloc block of this 12-byte header followed by count elements
// of the type's size, in host byte order (a rational is numerator, then
// denominator). raw is the entry's value-or-offset field as read (host
// order), 0 for a tag made in memory.
struct _TiffMemTag {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t raw;
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};
static_assert(sizeof(_TiffMemTag) == 12);

// The 24-bit operations base gives the thumbnail scaling.
class CExif : public CDib24Work {
 public:
  CExif();
  CExif(const CExif&) = delete;
  CExif& operator=(const CExif&) = delete;
  ~CExif() override;

  // 1 after a Read that parsed the whole block, or after a successful Create.
  int HasExif() const { return m_HasExif; }
  void Cleanup() { Exit(); }

  // Parses an APP1 payload; always 1 (HasExif tells whether it was good).
  int Read(const std::vector<uint8_t>& app1);
  // Parses the EXIF of a JPEG file; 0, leaving the object as it was, when
  // the file's segments can't be read.
  int Read(const char* path);

  // Text of any tag: its bytes up to the first zero byte or the data's end.
  int ReadTag(int table, int tag, std::string& text);
  // Element index of a SHORT (type 3) tag.
  int ReadTag(int table, int tag, uint16_t& value, int index = 0);
  // Element index of a LONG (type 4) tag.
  int ReadTag(int table, int tag, uint32_t& value, int index = 0);
  // Element index of a RATIONAL or SRATIONAL tag as numerator / denominator
  // (a zero denominator gives the floating-point result of the division).
  int ReadTag(int table, int tag, double& value, int index = 0);
  // Address of the tag's data inside its record (host order; valid until the
  // tag is set again or the object is cleared) and its byte size.
  int GetTagDataAdr(int table, int tag, void** data, int* size = nullptr);

  // Setters: a tag is made (in tag-number order) or replaced in place. A
  // replaced tag keeps its type. 0 for a bad table or when memory runs out
  // (the tag is then unchanged).
  // ASCII of length bytes; a negative length takes strlen(text) + 1.
  int WriteTag(int table, int tag, const char* text, int length);
  int WriteUndefinedTag(int table, int tag, const uint8_t* bytes, int length);
  int WriteTag(int table, int tag, const uint16_t* values, int n);
  int WriteTag(int table, int tag, const uint32_t* values, int n);
  // RATIONAL: each value as round(v * 1000) / 1000, clamped to 0..2^32-1.
  int WriteTag(int table, int tag, const double* values, int n);
  // SRATIONAL: each value as v * 1000 rounded half away from zero / 1000.
  int WriteSTag(int table, int tag, const double* values, int n);

  // Serialises the tables into an APP1 payload (without marker and length).
  // On failure (a block over 65532 bytes, a missing Exif pointer, a type
  // outside 1..10) app1 is left as it was.
  int Write(std::vector<uint8_t>& app1);

  // Replaces the contents with a minimal EXIF; the date tags take the file's
  // creation time (local time) when path names a readable file, else 19
  // blanks. Returns HasExif().
  int Create(const char* path);

  // Rewrites a JPEG file's EXIF in place (segments only, no recompression);
  // a failure leaves the file as it was. A read-only file is made writable
  // for the rewrite and gets its permissions back afterwards.
  int Write(const char* path);

  // The stored thumbnail decoded into a new image owned by the caller;
  // nullptr when there is none or it can't be decoded.
  std::unique_ptr<CDib> ReadThumb();

  // Refreshes the thumbnail (thumbnail given, else image fitted into
  // 160 x 160), IFD1 Compression, the Exif pixel dimensions and, when the
  // image has one, the resolution; then serialises into image->m_App1. The
  // JPEG thumbnail replaces an uncompressed one with its IFD1 tags.
  int UpdateImageInfo(CDib* image, CDib* thumbnail, int quality);
  // The same for a JPEG file, rewritten in place: the thumbnail (thumbnail
  // given, else the file decoded at a reduced scale and fitted into 160 x 120,
  // or 120 x 160 when not landscape) and the file's pixel dimensions.
  int UpdateImageInfo(const char* path, CDib* thumbnail, int quality);
  // Side file of a JPEG: its path without extension + "_exif.bin", holding
  // exactly one APP1 payload. Export writes the file's EXIF block there byte
  // for byte (once it reads as EXIF); Import
  // puts it into the file with fresh dimensions and thumbnail (quality 75).
  int Export(const char* path);
  int Import(const char* path);

 private:
  friend struct ExifTestAccess;  // lets the tests see the tables and the thumbnail
  struct TagFree {
    void operator()(_TiffMemTag* t) const { std::free(t); }
  };
  using TagPtr = std::unique_ptr<_TiffMemTag, TagFree>;
  using TagTable = std::vector<TagPtr>;

  // Reading at m_Pos, bounded by the block; nothing moves on failure.
  bool ReadBlock(void* out, size_t n);
  bool ReadWord(uint16_t& v);
  bool ReadDWord(uint32_t& v);
  static int TagByteSize(int type);
  TagTable* GetTMT(int table);
  static int GetTagIndex(const TagTable& t, int tag);
  static int64_t GetTagOffset(const TagTable& t, int tag);
  bool ReadIFD(TagTable& t, int n);
  bool ReadSubIFD(TagTable& source, TagTable& target, int tag);
  bool ReadMakerNote(size_t pos);
  bool NoteValuesInside(uint32_t offset, uint64_t length) const;
  bool ReadFromBlock();
  void ReadStrips();
  static uint32_t TagValue(const _TiffMemTag& r, uint32_t index);
  static void RemoveTag(TagTable& t, int tag);
  static void DeleteTags(TagTable& t) { t.clear(); }
  void Exit();

  // Setting tags.
  int AccessTag(int table, int tag, int type, uint32_t count);
  static int AllocTag(TagTable& t, int tag, int type, uint32_t count);
  // n elements of the type's size copied from values.
  int SetValues(int table, int tag, int type, const void* values, int n);

  // Writing into m_Out at a position, byte-swapped for big-endian blocks.
  struct Layout;
  size_t GetIFDSize(const TagTable& t, size_t start, int* pads) const;
  bool WriteIFD(int table, uint32_t next, Layout& lay);
  bool WriteTagData(const _TiffMemTag& t, size_t entry, Layout& lay);
  bool WriteMakerNote(Layout& lay);
  bool WriteBlock(size_t pos, const void* p, size_t n);
  bool WriteWord(size_t pos, uint16_t v);
  bool WriteDWord(size_t pos, uint32_t v);
  static int SetTagOffset(TagTable& t, int tag, uint32_t value);
  bool WritePass(bool final, Layout& lay);
  bool SetStripOffsets(uint32_t start);

  // Image information.
  int SetDimension(int tag, uint32_t value);
  int SetImageInfo(std::vector<uint8_t> thumb, uint32_t width, uint32_t height);
  std::vector<uint8_t> ThumbnailJpeg(CDib* thumbnail, CDib* picture, int boxW, int boxH, int quality);
  // Decoding scale (1, 2, 4, 8) for the thumbnail of a w x h file.
  static int DecodeScale(int w, int h);
  // "" when the name would not fit 260 bytes.
  static std::string SideFileName(const char* path);

  // The block being read (m_In) or written (m_Out) and its length.
  const uint8_t* m_In = nullptr;
  uint8_t* m_Out = nullptr;
  size_t m_Len = 0;
  size_t m_Pos = 0;
  size_t m_Tiff = 6;
  size_t m_Ifd0 = 0;
  size_t m_Ifd1 = 0;
  size_t m_IfdWrite = 0;
  size_t m_DataWrite = 0;
  // Bytes of record data allocated by the current Read (bounded).
  uint64_t m_ReadBudget = 0;
  // A maker note kept as raw bytes at its old offset (0, 0 = none).
  uint32_t m_MakerOffset = 0;
  uint32_t m_MakerLength = 0;
  // 0 none, 1 "OLYMP", 2 "Nikon", 3 CASIO, 4 Canon.
  int m_MakerKind = 0;
  // 0 "II", 1 "MM".
  int m_Motorola = 0;
  int m_HasExif = 0;
  TagTable m_Tables[6];
  std::vector<uint8_t> m_Thumb;
  // An uncompressed thumbnail's strips (IFD1 StripOffsets and
  // StripByteCounts), one after the other; written behind the JPEG one.
  std::vector<uint8_t> m_Strips;
};
