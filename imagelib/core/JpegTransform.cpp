// Lossless transforms and crop of CJpeg, in the DCT coefficient domain.
#include <sys/stat.h>

#include <csetjmp>
#include <cstring>

#include "imagelib/core/Jpeg.h"
#include "imagelib/core/JpegGuard.h"
#include "imagelib/core/JpegStream.h"
#include "imagelib/core/TargetFile.h"
#include "platform/File.h"

namespace {

bool Transposes(JXFORM_CODE code) {
  return code == JXFORM_TRANSPOSE || code == JXFORM_TRANSVERSE || code == JXFORM_ROT_90 || code == JXFORM_ROT_270;
}

// Codes that write into arrays of their own; the others work in place.
bool NeedsDestination(JXFORM_CODE code) { return code >= JXFORM_FLIP_V && code <= JXFORM_ROT_270; }

JDIMENSION RoundUp(JDIMENSION v, JDIMENSION m) { return (v + m - 1) / m * m; }

// True when both paths name one existing file.
bool SameFile(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  struct stat sa, sb;
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Both libjpeg objects of one transform and what they hold; released on
// every path, including the return after a fatal libjpeg error.
struct Job {
  jpeg_decompress_struct s{};
  jpeg_compress_struct d{};
  CJpegGuard guard;
  bool createdS = false, createdD = false;
  std::FILE* in = nullptr;
  plat::File out;
  CJpegStream fileDest{&out};
  CJpegStream blobDest{nullptr};

  Job() {
    s.err = guard.Err();
    d.err = guard.Err();
  }
  ~Job() {
    if (createdD) jpeg_destroy_compress(&d);
    if (createdS) jpeg_destroy_decompress(&s);
    if (in) std::fclose(in);
  }
  void Create() {
    createdS = true;
    jpeg_create_decompress(&s);
    guard.Limit(reinterpret_cast<j_common_ptr>(&s));
    createdD = true;
    jpeg_create_compress(&d);
    guard.Limit(reinterpret_cast<j_common_ptr>(&d));
  }
  // The row table of a coefficient array (every row stays in memory: libjpeg
  // has no backing store here, so an array it can't hold is a fatal error).
  JBLOCKROW* Rows(jvirt_barray_ptr array, JDIMENSION rows, bool writable) {
    j_common_ptr c = reinterpret_cast<j_common_ptr>(&s);
    auto* table = static_cast<JBLOCKROW*>((*s.mem->alloc_small)(c, JPOOL_IMAGE, sizeof(JBLOCKROW) * rows));
    for (JDIMENSION r = 0; r < rows; ++r)
      table[r] = (*s.mem->access_virt_barray)(c, array, r, 1, writable ? TRUE : FALSE)[0];
    return table;
  }
};

// One block: optionally transposed, then coefficients of odd horizontal
// (negU) or vertical (negV) frequency negated. src and dst may be the same.
void MoveBlock(const JCOEF* src, JCOEF* dst, bool transpose, bool negU, bool negV) {
  JCOEF t[DCTSIZE2];
  for (int v = 0; v < DCTSIZE; ++v)
    for (int u = 0; u < DCTSIZE; ++u) {
      JCOEF c = transpose ? src[u * DCTSIZE + v] : src[v * DCTSIZE + u];
      if (((negU && (u & 1)) != 0) != ((negV && (v & 1)) != 0)) c = JCOEF(-c);
      t[v * DCTSIZE + u] = c;
    }
  std::memcpy(dst, t, sizeof(t));
}

// Codes 2 to 7 into destination arrays. cw and ch: blocks of the whole-iMCU
// part of the destination; the partial edges follow the rules of each code.
void Rearrange(JXFORM_CODE code, JBLOCKROW* src, JBLOCKROW* dst, JDIMENSION bw, JDIMENSION bh, JDIMENSION cw,
               JDIMENSION ch) {
  for (JDIMENSION dy = 0; dy < bh; ++dy) {
    for (JDIMENSION dx = 0; dx < bw; ++dx) {
      const bool inX = dx < cw, inY = dy < ch;
      JDIMENSION sx = dx, sy = dy;
      bool t = false, negU = false, negV = false;
      switch (code) {
        case JXFORM_FLIP_V:
          if (inY) sy = ch - 1 - dy, negV = true;
          break;
        case JXFORM_ROT_180:
          if (inX) sx = cw - 1 - dx, negU = true;
          if (inY) sy = ch - 1 - dy, negV = true;
          break;
        case JXFORM_TRANSPOSE:
          sx = dy, sy = dx, t = true;
          break;
        case JXFORM_ROT_90:
          sx = dy, sy = inX ? cw - 1 - dx : dx, t = true, negU = inX;
          break;
        case JXFORM_ROT_270:
          sx = inY ? ch - 1 - dy : dy, sy = dx, t = true, negV = inY;
          break;
        case JXFORM_TRANSVERSE:
          sx = inY ? ch - 1 - dy : dy, sy = inX ? cw - 1 - dx : dx, t = true, negU = inX, negV = inY;
          break;
        default:
          break;
      }
      MoveBlock(src[sy][sx], dst[dy][dx], t, negU, negV);
    }
  }
}

// Code 1 in place: the whole-iMCU part of each row reversed, the partial
// right edge left where it is.
void MirrorRows(JBLOCKROW* rows, JDIMENSION bh, JDIMENSION cw) {
  for (JDIMENSION y = 0; y < bh; ++y) {
    JBLOCKROW r = rows[y];
    for (JDIMENSION x = 0; x < cw / 2; ++x) {
      JBLOCK a;
      MoveBlock(r[x], a, false, true, false);
      MoveBlock(r[cw - 1 - x], r[x], false, true, false);
      std::memcpy(r[cw - 1 - x], a, sizeof(JBLOCK));
    }
    if (cw & 1) MoveBlock(r[cw / 2], r[cw / 2], false, true, false);
  }
}

}  // namespace

int CJpeg::RunTransform(const char* src, const char* dst, JXFORM_CODE code, const int* crop, unsigned char** blob) {
  if (!src || (dst && SameFile(src, dst))) return 0;
  Job job;
  if (setjmp(job.guard.m_Jump)) return 0;
  {
    plat::File probe;  // refuses folders and missing files
    if (!probe.OpenRead(src)) return 0;
  }
  job.in = std::fopen(src, "rb");
  if (!job.in) return 0;
  if (dst && !CTargetFile::Open(job.out, dst)) return 0;
  job.Create();
  jpeg_decompress_struct& s = job.s;
  jpeg_compress_struct& d = job.d;
  jpeg_stdio_src(&s, job.in);
  jpeg_save_markers(&s, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&s, JPEG_APP0 + m, 0xFFFF);
  if (jpeg_read_header(&s, TRUE) != JPEG_HEADER_OK) return 0;

  const JDIMENSION W = s.image_width, H = s.image_height;
  const bool transposed = Transposes(code);
  // The destination's geometry.
  const int hmaxD = transposed ? s.max_v_samp_factor : s.max_h_samp_factor;
  const int vmaxD = transposed ? s.max_h_samp_factor : s.max_v_samp_factor;
  JDIMENSION dstW = transposed ? H : W, dstH = transposed ? W : H;
  JDIMENSION cropX = 0, cropY = 0;
  if (code == JXFORM_CROP) {
    // Limited with unsigned arithmetic: the rectangle is moved, not shrunk.
    JDIMENSION w = JDIMENSION(crop[2]), h = JDIMENSION(crop[3]);
    JDIMENSION x = JDIMENSION(crop[0]), y = JDIMENSION(crop[1]);
    if (w > W) w = W;
    if (h > H) h = H;
    if (x > W - w) x = W - w;  // x + w > W, without wrapping
    if (y > H - h) y = H - h;
    cropX = x, cropY = y;
    dstW = w, dstH = h;
  }

  jvirt_barray_ptr dstArrays[MAX_COMPONENTS] = {};
  if (NeedsDestination(code)) {
    for (int ci = 0; ci < s.num_components; ++ci) {
      const jpeg_component_info& c = s.comp_info[ci];
      const JDIMENSION bw = RoundUp(c.width_in_blocks, JDIMENSION(c.h_samp_factor));
      const JDIMENSION bh = RoundUp(c.height_in_blocks, JDIMENSION(c.v_samp_factor));
      dstArrays[ci] = (*s.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&s), JPOOL_IMAGE, FALSE,
                                                     transposed ? bh : bw, transposed ? bw : bh,
                                                     JDIMENSION(transposed ? c.h_samp_factor : c.v_samp_factor));
    }
  }
  jvirt_barray_ptr* srcArrays = jpeg_read_coefficients(&s);
  if (!srcArrays) return 0;

  jpeg_copy_critical_parameters(&s, &d);
  d.image_width = dstW;
  d.image_height = dstH;
  if (transposed) {
    for (int ci = 0; ci < d.num_components; ++ci) {
      jpeg_component_info& c = d.comp_info[ci];
      const int h = c.h_samp_factor;
      c.h_samp_factor = c.v_samp_factor;
      c.v_samp_factor = h;
    }
    for (JQUANT_TBL* q : d.quant_tbl_ptrs) {
      if (!q) continue;
      for (int i = 0; i < DCTSIZE; ++i)
        for (int j = i + 1; j < DCTSIZE; ++j) {
          const UINT16 t = q->quantval[i * DCTSIZE + j];
          q->quantval[i * DCTSIZE + j] = q->quantval[j * DCTSIZE + i];
          q->quantval[j * DCTSIZE + i] = t;
        }
    }
  }
  (dst ? job.fileDest : job.blobDest).Attach(&d);
  jpeg_write_coefficients(&d, NeedsDestination(code) ? dstArrays : srcArrays);
  for (jpeg_saved_marker_ptr m = s.marker_list; m; m = m->next) {
    const bool jfif = m->marker == JPEG_APP0 && m->data_length >= 5 && std::memcmp(m->data, "JFIF", 5) == 0;
    const bool adobe = m->marker == JPEG_APP0 + 14 && m->data_length >= 5 && std::memcmp(m->data, "Adobe", 5) == 0;
    if ((jfif && d.write_JFIF_header) || (adobe && d.write_Adobe_marker)) continue;
    jpeg_write_marker(&d, m->marker, m->data, m->data_length);
  }

  // The rearrangement, one component at a time.
  for (int ci = 0; ci < s.num_components; ++ci) {
    const jpeg_component_info& c = s.comp_info[ci];
    const JDIMENSION sbw = RoundUp(c.width_in_blocks, JDIMENSION(c.h_samp_factor));
    const JDIMENSION sbh = RoundUp(c.height_in_blocks, JDIMENSION(c.v_samp_factor));
    const JDIMENSION hD = JDIMENSION(transposed ? c.v_samp_factor : c.h_samp_factor);
    const JDIMENSION vD = JDIMENSION(transposed ? c.h_samp_factor : c.v_samp_factor);
    const JDIMENSION cw = dstW / JDIMENSION(8 * hmaxD) * hD;
    const JDIMENSION ch = dstH / JDIMENSION(8 * vmaxD) * vD;
    if (code == JXFORM_FLIP_H) {
      MirrorRows(job.Rows(srcArrays[ci], sbh, true), sbh, cw);
    } else if (code == JXFORM_CROP) {
      // Every block from the iMCU corner on, the partial edges included,
      // moves to the origin; rows top to bottom, so nothing is overwritten
      // before it is read.
      const JDIMENSION x0 = cropX / JDIMENSION(8 * s.max_h_samp_factor) * JDIMENSION(c.h_samp_factor);
      const JDIMENSION y0 = cropY / JDIMENSION(8 * s.max_v_samp_factor) * JDIMENSION(c.v_samp_factor);
      if (x0 == 0 && y0 == 0) continue;
      JBLOCKROW* rows = job.Rows(srcArrays[ci], sbh, true);
      for (JDIMENSION y = y0; y < sbh; ++y)
        std::memmove(rows[y - y0][0], rows[y][x0], sizeof(JBLOCK) * (sbw - x0));
    } else if (NeedsDestination(code)) {
      const JDIMENSION bw = transposed ? sbh : sbw, bh = transposed ? sbw : sbh;
      JBLOCKROW* from = job.Rows(srcArrays[ci], sbh, false);
      JBLOCKROW* to = job.Rows(dstArrays[ci], bh, true);
      Rearrange(code, from, to, bw, bh, cw, ch);
    }
  }
  jpeg_finish_compress(&d);
  jpeg_finish_decompress(&s);
  if (dst) return job.out.Commit() ? 1 : 0;
  *blob = job.blobDest.TakeBlob();
  return *blob ? 1 : 0;
}

int CJpeg::Transform(const char* src, const char* dst, JXFORM_CODE code) {
  if (!dst || code < JXFORM_NONE || code > JXFORM_ROT_270) return 0;
  return RunTransform(src, dst, code, nullptr, nullptr);
}

unsigned char* CJpeg::Transform_Mem(const char* src, JXFORM_CODE code) {
  if (code < JXFORM_NONE || code > JXFORM_ROT_270) return nullptr;
  unsigned char* blob = nullptr;
  return RunTransform(src, nullptr, code, nullptr, &blob) ? blob : nullptr;
}

int CJpeg::Crop(const char* src, const char* dst, int x, int y, int w, int h) {
  if (!dst) return 0;
  const int rect[4] = {x, y, w, h};
  return RunTransform(src, dst, JXFORM_CROP, rect, nullptr);
}
