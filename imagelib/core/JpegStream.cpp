#include "imagelib/core/JpegStream.h"

#include <cstdlib>
#include <cstring>

#include <jerror.h>

#include "platform/File.h"

namespace {

struct MemorySource {
  jpeg_source_mgr mgr;  // first member
  const uint8_t* data;
  size_t size;
};

void SourceInit(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr) {
  // No more data: suspend, so that a truncated blob ends in failure.
  return FALSE;
}

void SourceSkip(j_decompress_ptr cinfo, long n) {
  jpeg_source_mgr* src = cinfo->src;
  if (n <= 0) return;
  const size_t k = size_t(n) < src->bytes_in_buffer ? size_t(n) : src->bytes_in_buffer;
  src->next_input_byte += k;
  src->bytes_in_buffer -= k;
}

void SourceTerm(j_decompress_ptr) {}

}  // namespace

uint32_t CJpegStream::BlobCount(const unsigned char* blob) {
  return uint32_t(blob[0]) | (uint32_t(blob[1]) << 8) | (uint32_t(blob[2]) << 16) | (uint32_t(blob[3]) << 24);
}

void CJpegStream::SetBlobCount(unsigned char* blob, uint32_t n) {
  for (int i = 0; i < 4; ++i) blob[i] = uint8_t(n >> (8 * i));
}

void CJpegStream::AttachSource(j_decompress_ptr cinfo, const uint8_t* data, size_t n) {
  auto* src = static_cast<MemorySource*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
  src->mgr.init_source = SourceInit;
  src->mgr.fill_input_buffer = SourceFill;
  src->mgr.skip_input_data = SourceSkip;
  src->mgr.resync_to_restart = jpeg_resync_to_restart;
  src->mgr.term_source = SourceTerm;
  src->mgr.next_input_byte = data;
  src->mgr.bytes_in_buffer = n;
  src->data = data;
  src->size = n;
  cinfo->src = &src->mgr;
}

CJpegStream::CJpegStream(plat::File* file) : m_File(file) {
  std::memset(&m_Mgr, 0, sizeof(m_Mgr));
  m_Mgr.init_destination = &CJpegStream::Init;
  m_Mgr.empty_output_buffer = &CJpegStream::Empty;
  m_Mgr.term_destination = &CJpegStream::Term;
}

CJpegStream::~CJpegStream() { std::free(m_Blob); }

void CJpegStream::Attach(j_compress_ptr cinfo) { cinfo->dest = &m_Mgr; }

unsigned char* CJpegStream::TakeBlob() {
  unsigned char* b = m_Blob;
  m_Blob = nullptr;
  return b;
}

void CJpegStream::Init(j_compress_ptr cinfo) {
  CJpegStream* self = reinterpret_cast<CJpegStream*>(cinfo->dest);
  std::free(self->m_Blob);
  self->m_Blob = nullptr;
  self->m_Size = 0;
  self->m_Capacity = 0;
  if (!self->m_File) {
    // The count comes first; it is stored when the stream is complete.
    self->m_Blob = static_cast<unsigned char*>(std::malloc(kBufferSize));
    if (!self->m_Blob) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    self->m_Capacity = kBufferSize;
    self->m_Size = 4;
  }
  self->m_Mgr.next_output_byte = self->m_Buffer;
  self->m_Mgr.free_in_buffer = kBufferSize;
}

boolean CJpegStream::Empty(j_compress_ptr cinfo) {
  CJpegStream* self = reinterpret_cast<CJpegStream*>(cinfo->dest);
  self->Append(cinfo, kBufferSize);
  self->m_Mgr.next_output_byte = self->m_Buffer;
  self->m_Mgr.free_in_buffer = kBufferSize;
  return TRUE;
}

void CJpegStream::Term(j_compress_ptr cinfo) {
  CJpegStream* self = reinterpret_cast<CJpegStream*>(cinfo->dest);
  self->Append(cinfo, kBufferSize - self->m_Mgr.free_in_buffer);
  if (self->m_Blob) {
    SetBlobCount(self->m_Blob, uint32_t(self->m_Size - 4));
  }
}

void CJpegStream::Append(j_compress_ptr cinfo, size_t n) {
  if (n == 0) return;
  if (m_File) {
    if (!m_File->Write(m_Buffer, n)) ERREXIT(cinfo, JERR_FILE_WRITE);
    return;
  }
  if (m_Size + n > uint64_t(UINT32_MAX)) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  if (m_Size + n > m_Capacity) {
    // Grows geometrically: a big stream is not copied once per buffer.
    size_t cap = m_Capacity * 2;
    if (cap < m_Size + n) cap = m_Size + n;
    auto* grown = static_cast<unsigned char*>(std::realloc(m_Blob, cap));
    if (!grown) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    m_Blob = grown;
    m_Capacity = cap;
  }
  std::memcpy(m_Blob + m_Size, m_Buffer, n);
  m_Size += n;
}
