#include "imagelib/core/Jpeg.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imagelib/core/BitmapInfo.h"
#include "imagelib/core/Exif.h"
#include "imagelib/core/JpegGuard.h"
#include "imagelib/core/JpegStream.h"
#include "imagelib/ops/RowParallel.h"
#include "imagelib/core/TargetFile.h"
#include "platform/File.h"
#include "platform/SectionStore.h"

namespace {

constexpr int kApp0 = JPEG_APP0;
constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;
constexpr int kApp13 = JPEG_APP0 + 13;
// Largest payload a segment can hold (its length field counts itself).
constexpr size_t kMaxPayload = 65533;

bool IsExif(const uint8_t* p, size_t n) { return n >= 6 && std::memcmp(p, "Exif", 5) == 0; }
bool IsIcc(const uint8_t* p, size_t n) { return n >= 14 && std::memcmp(p, "ICC_PROFILE", 12) == 0; }

// A decompressor and what it holds; released on every path, including the
// return after a fatal libjpeg error.
struct Decoder {
  jpeg_decompress_struct c{};
  CJpegGuard guard;
  bool created = false;
  plat::File own;             // the file Open() opened
  std::FILE* file = nullptr;  // the stream read (not owned)
  plat::HSection section = nullptr;
  uint8_t* row = nullptr;
  CBitmapInfo header;  // members, not locals: the error exit's longjmp skips destructors

  Decoder() { c.err = guard.Err(); }
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&c);
    if (section) plat::DeleteSection(section);
    std::free(row);
  }
  // jpeg_create_decompress with the limits; call after setjmp.
  void Create() {
    created = true;
    jpeg_create_decompress(&c);
    guard.Limit(reinterpret_cast<j_common_ptr>(&c));
  }
  bool Open(const char* path) {
    if (!path || !own.OpenRead(path)) return false;  // refuses folders and missing files
    return Attach(own);
  }
  // Reads an open file from its start.
  bool Attach(plat::File& f) {
    file = f.Seek(0) ? f.Stream() : nullptr;
    guard.m_DataBytes = f.Length() > 0 ? uint64_t(f.Length()) : 0;
    return file != nullptr;
  }
};

struct Encoder {
  jpeg_compress_struct c{};
  CJpegGuard guard;
  CJpegStream dest;
  bool created = false;
  uint8_t* row = nullptr;
  CBitmapInfo rowHeader;  // a member: the error exit's longjmp skips destructors

  explicit Encoder(plat::File* file) : dest(file) { c.err = guard.Err(); }
  ~Encoder() {
    if (created) jpeg_destroy_compress(&c);
    std::free(row);
  }
  void Create() {
    created = true;
    jpeg_create_compress(&c);
    guard.Limit(reinterpret_cast<j_common_ptr>(&c));
  }
};

void KeepSegments(j_decompress_ptr c) {
  jpeg_save_markers(c, kApp0, 0xFFFF);
  jpeg_save_markers(c, kApp1, 0xFFFF);
  jpeg_save_markers(c, kApp2, 0xFFFF);
  jpeg_save_markers(c, kApp13, 0xFFFF);
}

// The segment rules of the readers: the first APP0, the last EXIF APP1, the last APP13.
void CopySegments(j_decompress_ptr c, CJpeg& self) {
  bool haveApp0 = false;
  for (jpeg_saved_marker_ptr m = c->marker_list; m; m = m->next) {
    const uint8_t* p = m->data;
    const size_t n = m->data_length;
    if (m->marker == kApp0 && !haveApp0) {
      self.m_App0.assign(p, p + n);
      haveApp0 = true;
    } else if (m->marker == kApp1 && IsExif(p, n)) {
      self.m_App1.assign(p, p + n);
    } else if (m->marker == kApp2 && IsIcc(p, n)) {
      self.m_Icc.emplace_back(p, p + n);
    } else if (m->marker == kApp13) {
      self.m_App13.assign(p, p + n);
    }
  }
}

unsigned ScaleDenominator(int scale) {
  if (scale >= 8) return 8;
  if (scale >= 4) return 4;
  if (scale >= 2) return 2;
  return 1;
}

// (a * b) / 255 rounded, for 8-bit a and b.
inline uint8_t Mul255(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

// CMYK row to blue-green-red. Adobe files store the inks inverted (0 = full ink).
void CmykToBgr(const uint8_t* src, uint8_t* dst, unsigned width, bool inverted) {
  for (unsigned x = 0; x < width; ++x, src += 4, dst += 3) {
    unsigned c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = Mul255(y, k);
    dst[1] = Mul255(m, k);
    dst[2] = Mul255(c, k);
  }
}

// Decodes the stream of d (file or memory source attached by attach) into a
// new section. The caller has set d.guard.m_Jump.
plat::HSection Decode(Decoder& d, CJpeg& self, int scale) {
  j_decompress_ptr c = &d.c;
  KeepSegments(c);
  if (jpeg_read_header(c, TRUE) != JPEG_HEADER_OK || !CJpegGuard::SizeOk(c)) return nullptr;
  CopySegments(c, self);
  // libjpeg's defaults otherwise (slow integer DCT, fancy upsampling), the
  // same as djpeg's.
  c->scale_num = 1;
  c->scale_denom = ScaleDenominator(scale);
  const bool fourComponents = c->jpeg_color_space == JCS_CMYK || c->jpeg_color_space == JCS_YCCK;
  if (c->num_components == 1)
    c->out_color_space = JCS_GRAYSCALE;
  else if (fourComponents)
    c->out_color_space = JCS_CMYK;  // libjpeg turns YCCK into CMYK
  else if (c->num_components == 3)
    c->out_color_space = JCS_EXT_BGR;
  else
    return nullptr;
  if (!jpeg_start_decompress(c)) return nullptr;

  const int comps = c->output_components;
  if (comps != 1 && comps != 3 && comps != 4) return nullptr;
  const int width = int(c->output_width), height = int(c->output_height);
  CBitmapInfo& info = d.header;
  if (!info.Create(width, height, comps == 1 ? 8 : 24, 0, 0)) return nullptr;
  if (comps == 1) {
    plat::RgbQuad* pal = info.PalAdr();
    for (int i = 0; i < 256; ++i) pal[i] = plat::RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  }
  d.section = plat::CreateSection(info);
  plat::SectionDesc desc;
  if (!d.section || !plat::QuerySection(d.section, &desc)) return nullptr;
  uint8_t* const bits = desc.bm.bits;
  const size_t bpl = size_t(desc.bm.widthBytes);

  // A stop asked for through the thread's row sink ends the decoding; it is
  // asked every 256 rows of the file, so a reduced decode stops as soon.
  rastel::RowSink* const sink = rastel::CurrentRowSink();
  const unsigned every = std::max(1u, 256u * c->scale_num / std::max(1u, c->scale_denom));
  unsigned ask = 0;
  const auto stopped = [&](unsigned y) {
    if (!sink || y < ask) return false;
    ask = y + every;
    return sink->Stop();
  };
  if (comps == 4) {
    d.row = static_cast<uint8_t*>(std::malloc(size_t(width) * 4));
    if (!d.row) return nullptr;
    const bool inverted = c->saw_Adobe_marker;
    while (c->output_scanline < c->output_height) {
      const unsigned y = c->output_scanline;
      if (stopped(y)) return nullptr;
      JSAMPROW r = d.row;
      if (jpeg_read_scanlines(c, &r, 1) != 1) return nullptr;
      CmykToBgr(d.row, bits + size_t(height - 1 - int(y)) * bpl, unsigned(width), inverted);
    }
  } else {
    // Straight into the section: picture row i is stored row height-1-i.
    JSAMPROW rows[16];
    while (c->output_scanline < c->output_height) {
      const unsigned y = c->output_scanline;
      if (stopped(y)) return nullptr;
      unsigned n = c->output_height - y;
      if (n > 16) n = 16;
      for (unsigned k = 0; k < n; ++k) rows[k] = bits + size_t(height - 1 - int(y + k)) * bpl;
      if (jpeg_read_scanlines(c, rows, n) == 0) return nullptr;
    }
  }
  if (!jpeg_finish_decompress(c)) return nullptr;
  self.m_Warnings = int32_t(c->err->num_warnings);
  plat::HSection s = d.section;
  d.section = nullptr;
  return s;
}

// One row of a section of another depth as blue-green-red (8 bits through the
// colour table, 32 bits with standard masks directly, the rest through the
// section store's conversion).
bool FetchRow(plat::HSection h, const plat::SectionDesc& desc, int pictureRow, uint8_t* out,
              CBitmapInfo& rowInfo) {
  const int width = desc.bmih.width;
  const int lines = desc.bm.height;
  const int stored = desc.bmih.height < 0 ? pictureRow : lines - 1 - pictureRow;
  const uint8_t* src = desc.bm.bits + size_t(stored) * size_t(desc.bm.widthBytes);
  if (desc.bmih.bitCount == 8) {
    plat::RgbQuad pal[256];
    std::memset(pal, 0, sizeof(pal));
    plat::GetSectionColors(h, 0, 256, pal);
    for (int x = 0; x < width; ++x) {
      const plat::RgbQuad q = pal[src[x]];
      out[3 * x] = q.blue;
      out[3 * x + 1] = q.green;
      out[3 * x + 2] = q.red;
    }
    return true;
  }
  // GetSectionBits counts rows from the bottom of the picture.
  const int fromBottom = lines - 1 - pictureRow;
  return plat::GetSectionBits(h, fromBottom, 1, out, size_t(plat::RowBytes(width, 24)), rowInfo) == 1;
}

// Encodes a section into e.dest. The caller has set e.guard.m_Jump.
bool Encode(Encoder& e, const CJpeg& self, plat::HSection h, int quality) {
  plat::SectionDesc desc;
  if (!plat::QuerySection(h, &desc)) return false;
  const int width = desc.bmih.width;
  const int lines = desc.bm.height;
  if (width <= 0 || lines <= 0) return false;
  const int bitsPer = desc.bmih.bitCount;
  const bool direct24 = bitsPer == 24;
  // 32-bit sections with the standard layout go straight in as well.
  const bool direct32 = bitsPer == 32 && (desc.bmih.compression == plat::kCompNone ||
                                          (desc.bitfields[0] == 0xFF0000u && desc.bitfields[1] == 0xFF00u &&
                                           desc.bitfields[2] == 0xFFu));
  CBitmapInfo& rowInfo = e.rowHeader;
  if (!direct24 && !direct32) {
    if (!rowInfo.Create(width, lines, 24, 0, 0)) return false;
    e.row = static_cast<uint8_t*>(std::malloc(size_t(plat::RowBytes(width, 24)) + 4));
    if (!e.row) return false;
  }

  j_compress_ptr c = &e.c;
  e.dest.Attach(c);
  c->image_width = JDIMENSION(width);
  c->image_height = JDIMENSION(lines);
  c->input_components = direct32 ? 4 : 3;
  c->in_color_space = direct32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, quality, FALSE);
  if (!self.m_Subsample) {
    c->comp_info[0].h_samp_factor = 1;
    c->comp_info[0].v_samp_factor = 1;
  }
  if (!self.m_App0.empty() || !self.m_App1.empty()) c->write_JFIF_header = FALSE;
  for (const std::vector<uint8_t>* seg : {&self.m_App0, &self.m_App1, &self.m_App13})
    if (seg->size() > kMaxPayload) return false;
  for (const std::vector<uint8_t>& seg : self.m_Icc)
    if (seg.size() > kMaxPayload) return false;
  jpeg_start_compress(c, TRUE);
  if (!self.m_App0.empty()) jpeg_write_marker(c, kApp0, self.m_App0.data(), unsigned(self.m_App0.size()));
  if (!self.m_App1.empty()) jpeg_write_marker(c, kApp1, self.m_App1.data(), unsigned(self.m_App1.size()));
  for (const std::vector<uint8_t>& seg : self.m_Icc) jpeg_write_marker(c, kApp2, seg.data(), unsigned(seg.size()));
  if (!self.m_App13.empty())
    jpeg_write_marker(c, kApp13, self.m_App13.data(), unsigned(self.m_App13.size()));

  const bool topDown = desc.bmih.height < 0;
  const size_t bpl = size_t(desc.bm.widthBytes);
  while (c->next_scanline < c->image_height) {
    const int y = int(c->next_scanline);
    JSAMPROW row;
    if (direct24 || direct32) {
      row = desc.bm.bits + size_t(topDown ? y : lines - 1 - y) * bpl;
    } else {
      if (!FetchRow(h, desc, y, e.row, rowInfo)) return false;
      row = e.row;
    }
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

// Reads the header of an in-memory stream with the three segment kinds kept.
bool ReadHeaderOnly(Decoder& d) {
  KeepSegments(&d.c);
  return jpeg_read_header(&d.c, TRUE) == JPEG_HEADER_OK;
}

// EXIF IFD0 resolution: tags 282 and 283 as numbers (rationals rounded).
bool ExifResolution(const std::vector<uint8_t>& app1, int& x, int& y) {
  CExif exif;
  exif.Read(app1);
  auto number = [&](int tag, int& out) {
    double v;
    uint16_t s;
    uint32_t l;
    if (exif.ReadTag(EXIF_IFD0, tag, v)) {
    } else if (exif.ReadTag(EXIF_IFD0, tag, s)) {
      v = s;
    } else if (exif.ReadTag(EXIF_IFD0, tag, l)) {
      v = l;
    } else {
      // SLONG (written by some tools): the only other 4-byte number.
      void* data;
      int size = 0;
      if (!exif.GetTagDataAdr(EXIF_IFD0, tag, &data, &size) || size != 4) return false;
      int32_t i;
      std::memcpy(&i, data, 4);
      v = i;
    }
    if (!(std::fabs(v) < 1e9)) return false;  // also a zero denominator
    out = int(std::lround(v));
    return true;
  };
  int rx, ry;
  if (!number(282, rx) || !number(283, ry)) return false;
  x = rx;
  y = ry;
  return true;
}

}  // namespace

CJpeg::CJpeg() = default;
CJpeg::~CJpeg() = default;

void CJpeg::Cleanup() {
  m_Warnings = 0;
  m_App0.clear();
  m_App1.clear();
  m_App13.clear();
  m_Icc.clear();
}

plat::HSection CJpeg::LoadJPG(const char* path, int scale) {
  Cleanup();
  plat::File file;
  if (!path || !file.OpenRead(path)) return nullptr;
  return LoadJPG(file, scale);
}

plat::HSection CJpeg::LoadJPG(plat::File& file, int scale) {
  Cleanup();
  Decoder d;
  if (setjmp(d.guard.m_Jump)) return nullptr;
  if (!d.Attach(file)) return nullptr;
  d.Create();
  jpeg_stdio_src(&d.c, d.file);
  return Decode(d, *this, scale);
}

plat::HSection CJpeg::LoadJPG_Mem(unsigned char* blob, int scale) {
  Cleanup();
  if (!blob) return nullptr;
  const uint32_t n = CJpegStream::BlobCount(blob);
  Decoder d;
  if (setjmp(d.guard.m_Jump)) return nullptr;
  d.Create();
  CJpegStream::AttachSource(&d.c, blob + 4, n);
  d.guard.m_DataBytes = n;
  return Decode(d, *this, scale);
}

int CJpeg::SaveJPG(plat::HSection section, const char* path, int quality) {
  plat::File out;
  if (!plat::IsSection(section) || !CTargetFile::Open(out, path)) return 0;
  Encoder e(&out);
  if (setjmp(e.guard.m_Jump)) return 0;
  e.Create();
  if (!Encode(e, *this, section, quality)) return 0;
  return out.Commit() ? 1 : 0;
}

unsigned char* CJpeg::SaveJPG_Mem(plat::HSection section, int quality) {
  Encoder e(nullptr);
  if (setjmp(e.guard.m_Jump)) return nullptr;
  e.Create();
  if (!Encode(e, *this, section, quality)) return nullptr;
  return e.dest.TakeBlob();
}

int CJpeg::GetSize(const char* path, int& w, int& h) {
  plat::File file;
  if (!path || !file.OpenRead(path)) return 0;
  return GetSize(file, w, h);
}

int CJpeg::GetSize(plat::File& file, int& w, int& h) {
  Decoder d;
  if (setjmp(d.guard.m_Jump)) return 0;
  if (!d.Attach(file)) return 0;
  d.Create();
  jpeg_stdio_src(&d.c, d.file);
  if (jpeg_read_header(&d.c, TRUE) != JPEG_HEADER_OK) return 0;
  jpeg_calc_output_dimensions(&d.c);  // the header alone; no scan is read
  w = int(d.c.output_width);
  h = int(d.c.output_height);
  return 1;
}

int CJpeg::GetSize(unsigned char* blob, int& w, int& h) {
  if (!blob) return 0;
  const uint32_t n = CJpegStream::BlobCount(blob);
  Decoder d;
  if (setjmp(d.guard.m_Jump)) return 0;
  d.Create();
  CJpegStream::AttachSource(&d.c, blob + 4, n);
  if (jpeg_read_header(&d.c, TRUE) != JPEG_HEADER_OK) return 0;
  jpeg_calc_output_dimensions(&d.c);  // the header alone; no scan is read
  w = int(d.c.output_width);
  h = int(d.c.output_height);
  return 1;
}

int CJpeg::GetMarkers(const char* path) {
  Cleanup();
  Decoder d;
  if (setjmp(d.guard.m_Jump)) return 0;
  if (!d.Open(path)) return 0;
  d.Create();
  jpeg_stdio_src(&d.c, d.file);
  if (!ReadHeaderOnly(d)) return 0;
  CopySegments(&d.c, *this);
  return 1;
}

int CJpeg::GetDPI(int& x, int& y) {
  if (m_App0.size() > 13) {
    const uint8_t* p = m_App0.data();
    if (std::memcmp(p, "JFIF", 5) != 0) return 0;
    const int dx = (p[8] << 8) | p[9];
    const int dy = (p[10] << 8) | p[11];
    if (p[7] == 1) {
      x = dx;
      y = dy;
      return 1;
    }
    if (p[7] == 2) {
      x = int(std::lround(dx * 2.54));
      y = int(std::lround(dy * 2.54));
      return 1;
    }
  }
  if (!m_App1.empty()) return ExifResolution(m_App1, x, y) ? 1 : 0;
  return 0;
}

namespace {

// One marker segment of a file's header: [start, end) of its bytes, fill
// bytes and marker included; body is where its length field begins.
struct Segment {
  int marker;
  size_t start;
  size_t body;
  size_t end;
};

enum Kind { kNotOwned = -1, kKindApp0 = 0, kKindExif = 1, kKindApp13 = 2 };

// Splits the part before the first SOS into segments; false when the bytes
// are no well-formed JPEG header. *scan is the offset of the SOS marker.
bool SplitHeader(const uint8_t* p, size_t n, std::vector<Segment>& segs, size_t* scan) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos < n) {
    if (p[pos] != 0xFF) return false;
    const size_t start = pos;
    while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return false;
    const int m = p[pos++];
    if (m == 0xDA) {
      *scan = start;
      return true;
    }
    if (m == 0xD9 || m == 0xD8 || m == 0x00) return false;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // standalone markers
      segs.push_back({m, start, pos, pos});
      continue;
    }
    if (n - pos < 2) return false;
    const size_t len = (size_t(p[pos]) << 8) | p[pos + 1];
    if (len < 2 || n - pos < len) return false;
    segs.push_back({m, start, pos, pos + len});
    pos += len;
  }
  return false;
}

}  // namespace

int CJpeg::PutMarkers(const char* path) {
  for (const std::vector<uint8_t>* seg : {&m_App0, &m_App1, &m_App13})
    if (seg->size() > kMaxPayload) return 0;
  std::string file;
  if (!path || !plat::ReadWholeFile(path, &file, size_t(1) << 31)) return 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
  const size_t n = file.size();
  std::vector<Segment> segs;
  size_t scan = 0;
  if (!SplitHeader(p, n, segs, &scan)) return 0;
  {
    // libjpeg must accept the header too.
    Decoder d;
    if (setjmp(d.guard.m_Jump)) return 0;
    d.Create();
    CJpegStream::AttachSource(&d.c, p, n);
    if (jpeg_read_header(&d.c, TRUE) != JPEG_HEADER_OK) return 0;
  }

  // What the file holds of each kind, by the readers' rules.
  std::vector<int> kinds(segs.size(), kNotOwned);
  const uint8_t* current[3] = {nullptr, nullptr, nullptr};
  size_t currentLen[3] = {0, 0, 0};
  bool present[3] = {false, false, false};
  for (size_t i = 0; i < segs.size(); ++i) {
    const Segment& s = segs[i];
    const uint8_t* data = p + s.body + 2;
    const size_t len = s.end - s.body >= 2 ? s.end - s.body - 2 : 0;
    int k = kNotOwned;
    if (s.marker == kApp0 && !present[kKindApp0])
      k = kKindApp0;
    else if (s.marker == kApp1 && IsExif(data, len))
      k = kKindExif;
    else if (s.marker == kApp13)
      k = kKindApp13;
    if (k == kNotOwned) continue;
    kinds[i] = k;
    present[k] = true;
    current[k] = data;
    currentLen[k] = len;
  }
  const std::vector<uint8_t>* stored[3] = {&m_App0, &m_App1, &m_App13};
  const int markerOf[3] = {kApp0, kApp1, kApp13};
  bool changed[3];
  for (int k = 0; k < 3; ++k)
    changed[k] = stored[k]->size() != currentLen[k] ||
                 (currentLen[k] && std::memcmp(stored[k]->data(), current[k], currentLen[k]) != 0);

  // The new header as a list of pieces: file segments kept, stored payloads
  // put in place of the first segment of their kind.
  struct Piece {
    int kind;  // kNotOwned: bytes of the file; else a stored payload
    size_t start, end;
    int marker;
  };
  std::vector<Piece> pieces;
  bool emitted[3] = {false, false, false};
  for (size_t i = 0; i < segs.size(); ++i) {
    const int k = kinds[i];
    if (k != kNotOwned && changed[k]) {
      if (!emitted[k] && !stored[k]->empty()) pieces.push_back({k, 0, 0, markerOf[k]});
      emitted[k] = true;
      continue;
    }
    pieces.push_back({kNotOwned, segs[i].start, segs[i].end, segs[i].marker});
  }
  // Kinds the file did not have: APP0 first, EXIF after leading APP0s,
  // APP13 after leading APP0 and APP1 segments.
  for (int k = 0; k < 3; ++k) {
    if (present[k] || stored[k]->empty()) continue;
    size_t at = 0;
    while (at < pieces.size() && (pieces[at].marker == kApp0 || (k == kKindApp13 && pieces[at].marker == kApp1)))
      ++at;
    if (k == kKindApp0) at = 0;
    pieces.insert(pieces.begin() + std::ptrdiff_t(at), Piece{k, 0, 0, markerOf[k]});
  }

  plat::File out;
  if (!CTargetFile::Open(out, path)) return 0;
  bool ok = out.Write(p, 2);
  for (const Piece& pc : pieces) {
    if (pc.kind == kNotOwned) {
      ok = ok && out.Write(p + pc.start, pc.end - pc.start);
    } else {
      const std::vector<uint8_t>& v = *stored[pc.kind];
      const size_t len = v.size() + 2;
      const uint8_t head[4] = {0xFF, uint8_t(pc.marker), uint8_t(len >> 8), uint8_t(len)};
      ok = ok && out.Write(head, 4) && out.Write(v.data(), v.size());
    }
  }
  ok = ok && out.Write(p + scan, n - scan);
  return ok && out.Commit() ? 1 : 0;
}
