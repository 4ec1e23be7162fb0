#include "imagelib/core/JpegGuard.h"

#include "imagelib/core/PixelLimit.h"

#include <cstring>

CJpegGuard::CJpegGuard() {
  std::memset(&m_Progress, 0, sizeof(m_Progress));
  jpeg_std_error(&m_Err);
  m_Err.error_exit = &CJpegGuard::ErrorExit;
  m_Progress.progress_monitor = &CJpegGuard::Progress;
}

void CJpegGuard::Limit(j_common_ptr cinfo) {
  cinfo->mem->max_memory_to_use = kMaxMemory;
  if (cinfo->is_decompressor) cinfo->progress = &m_Progress;
}

bool CJpegGuard::SizeOk(j_decompress_ptr cinfo) {
  return rastel::PixelsAllowed(cinfo->image_width, cinfo->image_height);
}

void CJpegGuard::ErrorExit(j_common_ptr cinfo) {
  CJpegGuard* self = reinterpret_cast<CJpegGuard*>(cinfo->err);
  std::longjmp(self->m_Jump, 1);
}

void CJpegGuard::Progress(j_common_ptr cinfo) {
  // Called while a multi-scan file is absorbed: a file of endless tiny scans
  // would otherwise run for as long as it likes. Each scan walks all blocks
  // of its components, so the blocks are what is counted.
  if (!cinfo->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
  CJpegGuard* self = reinterpret_cast<CJpegGuard*>(cinfo->err);
  if (d->input_scan_number == self->m_CountedScan || d->comps_in_scan <= 0) return;
  const bool first = self->m_CountedScan == 0;
  self->m_CountedScan = d->input_scan_number;
  uint64_t blocks = 0;
  for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
    const jpeg_component_info* c = d->cur_comp_info[i];
    if (c) blocks += uint64_t(c->width_in_blocks) * c->height_in_blocks;
  }
  self->m_ScanBlocks += blocks;
  if (self->m_ScanBlocks > kMaxScanBlocks) ErrorExit(cinfo);
  if (first && d->progressive_mode && self->m_DataBytes && self->m_DataBytes * 8 < blocks) {
    uint64_t all = 0;
    for (int i = 0; i < d->num_components; ++i)
      all += uint64_t(d->comp_info[i].width_in_blocks) * d->comp_info[i].height_in_blocks;
    if (all * sizeof(JBLOCK) > kSmallCoefficients) ErrorExit(cinfo);
  }
}
