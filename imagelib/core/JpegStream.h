#pragma once
// The library's own libjpeg data managers: a memory source over a caller's
// bytes, and a destination that builds a JPEG blob (one malloc block: a 32-bit
// little-endian count n, then n bytes of stream) or writes to an open file.
// A write failure or a failed allocation is a libjpeg fatal error.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace plat {
class File;
}

class CJpegStream {
 public:
  // The count at the head of a blob, and storing it.
  static uint32_t BlobCount(const unsigned char* blob);
  static void SetBlobCount(unsigned char* blob, uint32_t n);

  // Source over n bytes; nothing more is ever supplied, so a truncated
  // stream suspends (the caller treats that as failure). data must outlive
  // the decompressor.
  static void AttachSource(j_decompress_ptr cinfo, const uint8_t* data, size_t n);

  // file == nullptr: a blob is built; else the stream is written to file.
  explicit CJpegStream(plat::File* file = nullptr);
  CJpegStream(const CJpegStream&) = delete;
  CJpegStream& operator=(const CJpegStream&) = delete;
  ~CJpegStream();  // frees a blob nobody took

  void Attach(j_compress_ptr cinfo);
  // After jpeg_finish_compress: the blob with its count stored; the caller
  // frees it with free(). nullptr for file output or when taken already.
  unsigned char* TakeBlob();

 private:
  static constexpr size_t kBufferSize = 4096;
  static void Init(j_compress_ptr cinfo);
  static boolean Empty(j_compress_ptr cinfo);
  static void Term(j_compress_ptr cinfo);
  // Appends n bytes of the output buffer to the blob or the file.
  void Append(j_compress_ptr cinfo, size_t n);

  jpeg_destination_mgr m_Mgr;  // first member: the callbacks find the object through it
  plat::File* m_File;
  unsigned char* m_Blob = nullptr;
  size_t m_Size = 0;      // bytes in the blob, its count included
  size_t m_Capacity = 0;  // bytes allocated
  JOCTET m_Buffer[kBufferSize];
};
