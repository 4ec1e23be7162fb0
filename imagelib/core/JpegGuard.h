#pragma once
// The libjpeg error manager of one call plus the limits that make hostile
// files fail instead of exhausting memory or time. The standard routines
// stay in force (warnings included); a fatal error longjmps to m_Jump, which
// the calling member sets with setjmp right after constructing the guard, in
// the frame that owns the libjpeg object and everything it holds.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

class CJpegGuard {
 public:
  // Working memory libjpeg may take per object (coefficient arrays of
  // progressive files and of transforms live there).
  static constexpr long kMaxMemory = 1L << 30;
  // Scans a multi-scan file may hold before it is refused.
  static constexpr int kMaxScans = 1000;
  // Work of one decode: the blocks of every scan added up. Ten scans over
  // all the coefficient blocks that kMaxMemory holds fit.
  static constexpr uint64_t kMaxScanBlocks = uint64_t(kMaxMemory) / (64 * sizeof(JCOEF)) * 10;
  // Coefficient buffers below this size are filled even for a short file.
  static constexpr uint64_t kSmallCoefficients = uint64_t(64) << 20;

  CJpegGuard();
  CJpegGuard(const CJpegGuard&) = delete;
  CJpegGuard& operator=(const CJpegGuard&) = delete;

  // The error manager to put into cinfo.err before jpeg_create_*.
  jpeg_error_mgr* Err() { return &m_Err; }
  // After jpeg_create_*: the memory cap and, for a decompressor, the scan count check.
  void Limit(j_common_ptr cinfo);
  // True when the header's picture is within the pixel limit (PixelLimit.h).
  static bool SizeOk(j_decompress_ptr cinfo);

  jpeg_error_mgr m_Err;  // first member: the exit finds the guard through cinfo->err
  jpeg_progress_mgr m_Progress;
  std::jmp_buf m_Jump;
  int m_CountedScan = 0;      // last scan whose blocks were added
  uint64_t m_ScanBlocks = 0;  // blocks of the scans so far
  // Bytes of the compressed data when known (0 = unknown). A multi-scan file
  // with large coefficient buffers whose data can't even hold its first scan
  // (a Huffman code of at least one bit a block) is refused before the
  // buffers are touched.
  uint64_t m_DataBytes = 0;

 private:
  static void ErrorExit(j_common_ptr cinfo);
  static void Progress(j_common_ptr cinfo);
};
