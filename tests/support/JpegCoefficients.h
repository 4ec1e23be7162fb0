#pragma once
// Test helper: the DCT coefficients of a JPEG file read with libjpeg, for
// comparing lossless transforms block by block.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace codectest {

struct Component {
  int h = 0, v = 0;  // sampling factors
  int bw = 0, bh = 0;  // real blocks across and down
  std::vector<uint16_t> quant;  // 64 entries, natural order
  std::vector<int16_t> blocks;  // bw * bh blocks of 64, rows top first
  const int16_t* Block(int x, int y) const { return &blocks[(size_t(y) * bw + x) * 64]; }
};

struct Coefficients {
  int width = 0, height = 0;
  std::vector<Component> comps;
  bool operator==(const Coefficients& o) const {
    if (width != o.width || height != o.height || comps.size() != o.comps.size()) return false;
    for (size_t i = 0; i < comps.size(); ++i) {
      const Component &a = comps[i], &b = o.comps[i];
      if (a.h != b.h || a.v != b.v || a.bw != b.bw || a.bh != b.bh || a.quant != b.quant || a.blocks != b.blocks)
        return false;
    }
    return true;
  }
};

// False when the file can't be read (libjpeg's warnings are ignored).
inline bool ReadCoefficients(const std::string& path, Coefficients* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, f);
  jpeg_read_header(&c, TRUE);
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&c);
  *out = Coefficients{};
  out->width = int(c.image_width);
  out->height = int(c.image_height);
  for (int ci = 0; ci < c.num_components; ++ci) {
    const jpeg_component_info& ci_ = c.comp_info[ci];
    Component k;
    k.h = ci_.h_samp_factor;
    k.v = ci_.v_samp_factor;
    k.bw = int(ci_.width_in_blocks);
    k.bh = int(ci_.height_in_blocks);
    const JQUANT_TBL* q = c.quant_tbl_ptrs[ci_.quant_tbl_no];
    k.quant.assign(q->quantval, q->quantval + 64);
    k.blocks.resize(size_t(k.bw) * k.bh * 64);
    for (int y = 0; y < k.bh; ++y) {
      JBLOCKARRAY row = (*c.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&c), arrays[ci], JDIMENSION(y), 1, FALSE);
      for (int x = 0; x < k.bw; ++x)
        for (int i = 0; i < 64; ++i) k.blocks[(size_t(y) * k.bw + x) * 64 + i] = row[0][x][i];
    }
    out->comps.push_back(std::move(k));
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  std::fclose(f);
  return true;
}

}  // namespace codectest
