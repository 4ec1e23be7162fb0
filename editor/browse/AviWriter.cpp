#include "editor/browse/AviWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include "imagelib/core/Dib.h"
#include "imagelib/core/TargetFile.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/File.h"

namespace {
constexpr uint32_t kMsvc = MKTAG('M', 'S', 'V', 'C');
// Compressed frames wait in batches of this many and are encoded side by
// side: every frame is a key frame, so they are independent.
constexpr size_t kBatch = 32;
// The buffer of the muxer's output, as large as FFmpeg's own file output's.
constexpr int kIoBuffer = 32768;

// Picture row y (0 at the top) of a section in either row order.
const uint8_t* TopRow(const CDib& dib, int y) {
  const int row = dib.Height() > 0 ? dib.Lines() - 1 - y : y;
  return dib.Adr() + size_t(row) * size_t(dib.BPL());
}

AVCodecContext* OpenEncoder(int width, int height, AVRational base) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
  AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!enc) return nullptr;
  enc->width = width;
  enc->height = height;
  enc->pix_fmt = AV_PIX_FMT_RGB555LE;
  enc->time_base = base;
  enc->gop_size = 1;
  enc->keyint_min = 0;  // every frame a key frame
  enc->thread_count = 1;
  if (avcodec_open2(enc, codec, nullptr) < 0) avcodec_free_context(&enc);
  return enc;
}
}  // namespace

struct CAviWriter::State {
  plat::File file;  // the new file beside the target, renamed over it when whole
  int error = 0;    // errno of the first failed step of the file
  AVFormatContext* fmt = nullptr;
  AVStream* stream = nullptr;
  AVCodecParameters* msvc = nullptr;  // null: uncompressed frames
  AVRational base{1000, 15000};
  int width = 0, height = 0;
  int64_t written = 0;          // frames in the file
  bool failed = false;          // a frame could not be encoded or written
  std::vector<AVFrame*> batch;  // compressed frames not encoded yet

  ~State() {
    for (AVFrame*& f : batch) av_frame_free(&f);
    avcodec_parameters_free(&msvc);
    if (fmt) {
      FreeOutput();
      avformat_free_context(fmt);
    }
  }

  void Note(int err) {
    if (!error) error = err ? err : EIO;
  }

  // The muxer's output: seekable, so it writes the same bytes as into a
  // file it opens itself.
  static int WriteOut(void* opaque, uint8_t* buf, int size) {
    auto* s = static_cast<State*>(opaque);
    if (s->file.Write(buf, size_t(size))) return size;
    s->Note(plat::LastReplaceError());
    return AVERROR(s->error);
  }
  static int64_t SeekOut(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<State*>(opaque);
    int64_t pos = offset;
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE || (whence & ~AVSEEK_FORCE) == SEEK_END) {
      if (std::fflush(s->file.Stream()) != 0) {
        s->Note(errno);
        return AVERROR(s->error);
      }
      const int64_t size = s->file.Length();
      if (size < 0 || (whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return size < 0 ? AVERROR(EIO) : size;
      pos = size + offset;
    } else if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) {
      pos = s->file.Position() + offset;
    }
    if (!s->file.Seek(pos)) {
      s->Note(errno);
      return AVERROR(s->error);
    }
    return pos;
  }
  bool OpenOutput() {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return false;
    fmt->pb = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &State::WriteOut, &State::SeekOut);
    if (!fmt->pb) {
      av_free(buffer);
      return false;
    }
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
  }
  void FreeOutput() {
    if (!fmt->pb) return;
    av_freep(&fmt->pb->buffer);
    avio_context_free(&fmt->pb);
  }

  // Key frame index of the stream into the file.
  bool Write(AVPacket* packet, int64_t index) {
    packet->stream_index = stream->index;
    packet->pts = packet->dts = index;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, base, stream->time_base);
    return av_write_frame(fmt, packet) >= 0;
  }

  // Uncompressed: DIB rows, top-down, padded to 4 bytes.
  bool WriteRaw(const CDib& dib) {
    AVPacket* packet = av_packet_alloc();
    const int stride = (width * 3 + 3) & ~3;
    bool ok = packet && av_new_packet(packet, stride * height) >= 0;
    for (int y = 0; ok && y < height; ++y) {
      uint8_t* out = packet->data + size_t(y) * size_t(stride);
      std::memcpy(out, TopRow(dib, y), size_t(width) * 3);
      std::memset(out + size_t(width) * 3, 0, size_t(stride - width * 3));
    }
    ok = ok && Write(packet, written);
    av_packet_free(&packet);
    if (ok) ++written;
    failed = failed || !ok;
    return ok;
  }

  // The frame as RGB555 (the low three bits dropped), waiting in the batch.
  bool Queue(const CDib& dib) {
    AVFrame* frame = av_frame_alloc();
    if (!frame) return false;
    frame->format = AV_PIX_FMT_RGB555LE;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) {
      av_frame_free(&frame);
      return false;
    }
    for (int y = 0; y < height; ++y) {
      const uint8_t* s = TopRow(dib, y);
      auto* d = reinterpret_cast<uint16_t*>(frame->data[0] + size_t(y) * size_t(frame->linesize[0]));
      for (int x = 0; x < width; ++x, s += 3) d[x] = uint16_t(((s[2] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[0] >> 3));
    }
    frame->pict_type = AV_PICTURE_TYPE_I;
    batch.push_back(frame);
    return true;
  }

  // Encodes the batch on the row pool (one encoder a band) and writes the
  // packets in order up to the first failure.
  bool Flush() {
    const int n = int(batch.size());
    std::vector<AVPacket*> packets(size_t(n), nullptr);
    rastel::ForRows(n, int64_t(width) * height * 64, [&](int first, int last) {
      AVCodecContext* enc = OpenEncoder(width, height, base);
      for (int i = first; enc && i < last; ++i) {
        AVPacket* p = av_packet_alloc();
        batch[size_t(i)]->pts = i;
        if (p && avcodec_send_frame(enc, batch[size_t(i)]) >= 0 && avcodec_receive_packet(enc, p) >= 0)
          packets[size_t(i)] = p;
        else
          av_packet_free(&p);
      }
      avcodec_free_context(&enc);
    });
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      ok = ok && packets[size_t(i)] && Write(packets[size_t(i)], written);
      if (ok) ++written;
      av_packet_free(&packets[size_t(i)]);
      av_frame_free(&batch[size_t(i)]);
    }
    batch.clear();
    failed = failed || !ok;
    return ok;
  }
};

CAviWriter::CAviWriter() = default;

CAviWriter::~CAviWriter() { Discard(); }

bool CAviWriter::IsOpen() const { return s_ != nullptr; }

uint32_t CAviWriter::Handler() const { return s_ && s_->msvc ? kMsvc : 0; }

int CAviWriter::Open(const char* path, int width, int height, unsigned mode) {
  Discard();
  error_ = 0;
  m_FrameCount = 0;
  if (!path || !*path || width <= 0 || height <= 0 || m_Rate <= 0 || m_Scale <= 0) return 0;
  struct stat st {};
  const bool existed = ::stat(path, &st) == 0;
  if (!(mode & kOfCreate) && !existed) return 0;
  av_log_set_level(AV_LOG_FATAL);
  auto s = std::make_unique<State>();
  s->width = width;
  s->height = height;
  s->base = AVRational{m_Scale, m_Rate};
  if (avformat_alloc_output_context2(&s->fmt, av_guess_format("avi", nullptr, nullptr), nullptr, path) < 0) return 0;
  s->stream = avformat_new_stream(s->fmt, nullptr);
  if (!s->stream) return 0;
  s->stream->time_base = s->base;
  s->stream->avg_frame_rate = s->stream->r_frame_rate = AVRational{m_Rate, m_Scale};
  AVCodecParameters* par = s->stream->codecpar;
  if (width % 4 == 0 && height % 4 == 0) {
    AVCodecContext* enc = OpenEncoder(width, height, s->base);
    s->msvc = avcodec_parameters_alloc();
    const bool ready = enc && s->msvc && avcodec_parameters_from_context(s->msvc, enc) >= 0 &&
                       avcodec_parameters_copy(par, s->msvc) >= 0;
    avcodec_free_context(&enc);
    if (!ready) return 0;
    par->codec_tag = kMsvc;
  } else {
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
    par->codec_tag = 0;  // BI_RGB
    par->format = AV_PIX_FMT_BGR24;
    par->bits_per_coded_sample = 24;
    par->width = width;
    par->height = height;
  }
  // A file of that name stays until the new one is whole.
  plat::ClearReplaceError();
  if (!CTargetFile::Open(s->file, path)) {
    // A file refused before any step is one that may not be written.
    error_ = plat::LastReplaceError() ? plat::LastReplaceError() : EACCES;
    return 0;
  }
  if (!s->OpenOutput() || avformat_write_header(s->fmt, nullptr) < 0) {
    error_ = s->error;
    return 0;
  }
  s_ = std::move(s);
  return 1;
}

int CAviWriter::AddFrame(CDib& frame) {
  if (!s_ || s_->failed || !frame.Adr() || frame.Width() != s_->width || frame.Lines() != s_->height) return 0;
  const CDib* src = &frame;
  CDib converted;
  if (frame.Bits() != 24) {
    if (!converted.Copy(frame) || !converted.Convert(24)) return 0;
    src = &converted;
  }
  bool ok;
  if (!s_->msvc) {
    ok = s_->WriteRaw(*src);
  } else {
    ok = s_->Queue(*src) && (s_->batch.size() < kBatch || s_->Flush());
  }
  m_FrameCount = int(s_->written + int64_t(s_->batch.size()));
  return ok ? 1 : 0;
}

int CAviWriter::Close() {
  if (!s_) return 0;
  if (!s_->batch.empty()) s_->Flush();
  m_FrameCount = int(s_->written);
  bool whole = av_write_trailer(s_->fmt) >= 0;
  if (s_->fmt->pb) avio_flush(s_->fmt->pb);
  whole = whole && s_->fmt->pb && s_->fmt->pb->error >= 0 && !s_->error;
  // Only a whole file replaces the old one: after a frame that could not be
  // encoded it holds the frames before it, after a failed write nothing.
  if (whole && !s_->file.Commit()) s_->Note(plat::LastReplaceError());
  const bool ok = whole && !s_->error && !s_->failed;
  error_ = s_->error;
  s_.reset();
  return ok ? 1 : 0;
}

void CAviWriter::Discard() {
  if (s_) error_ = s_->error;
  s_.reset();
}
