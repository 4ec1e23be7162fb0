#include "editor/browse/AviWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include "imagelib/core/Dib.h"

namespace {
constexpr uint32_t kMsvc = MKTAG('M', 'S', 'V', 'C');

// Picture row y (0 at the top) of a section in either row order.
const uint8_t* TopRow(const CDib& dib, int y) {
  const int row = dib.Height() > 0 ? dib.Lines() - 1 - y : y;
  return dib.Adr() + size_t(row) * size_t(dib.BPL());
}
}  // namespace

struct CAviWriter::State {
  AVFormatContext* fmt = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* enc = nullptr;  // null: uncompressed frames
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVRational base{1000, 15000};
  int width = 0, height = 0;

  ~State() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  // The encoded (or raw) frame in packet; false on failure.
  bool Encode(const CDib& dib, int64_t index) {
    if (!enc) {
      const int stride = (width * 3 + 3) & ~3;
      if (av_new_packet(packet, stride * height) < 0) return false;
      for (int y = 0; y < height; ++y) {
        uint8_t* out = packet->data + size_t(y) * size_t(stride);
        std::memcpy(out, TopRow(dib, y), size_t(width) * 3);
        std::memset(out + size_t(width) * 3, 0, size_t(stride - width * 3));
      }
    } else {
      if (av_frame_make_writable(frame) < 0) return false;
      for (int y = 0; y < height; ++y) {
        const uint8_t* s = TopRow(dib, y);
        auto* d = reinterpret_cast<uint16_t*>(frame->data[0] + size_t(y) * size_t(frame->linesize[0]));
        for (int x = 0; x < width; ++x, s += 3)
          d[x] = uint16_t(((s[2] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[0] >> 3));
      }
      frame->pts = index;
      frame->pict_type = AV_PICTURE_TYPE_I;
      if (avcodec_send_frame(enc, frame) < 0 || avcodec_receive_packet(enc, packet) < 0) return false;
    }
    packet->stream_index = stream->index;
    packet->pts = packet->dts = index;
    packet->duration = 1;
    packet->flags |= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, base, stream->time_base);
    return true;
  }
};

CAviWriter::CAviWriter() = default;

CAviWriter::~CAviWriter() { Close(); }

bool CAviWriter::IsOpen() const { return s_ != nullptr; }

uint32_t CAviWriter::Handler() const { return s_ && s_->enc ? kMsvc : 0; }

int CAviWriter::Open(const char* path, int width, int height, unsigned mode) {
  Close();
  if (!path || !*path || width <= 0 || height <= 0 || m_Rate <= 0 || m_Scale <= 0) return 0;
  struct stat st {};
  const bool existed = ::stat(path, &st) == 0;
  if (mode & kOfCreate) {
    if (existed && ::unlink(path) != 0) return 0;
  } else if (!existed) {
    return 0;
  }
  av_log_set_level(AV_LOG_FATAL);
  auto s = std::make_unique<State>();
  s->width = width;
  s->height = height;
  s->base = AVRational{m_Scale, m_Rate};
  if (avformat_alloc_output_context2(&s->fmt, av_guess_format("avi", nullptr, nullptr), nullptr, path) < 0) return 0;
  s->packet = av_packet_alloc();
  s->stream = avformat_new_stream(s->fmt, nullptr);
  if (!s->packet || !s->stream) return 0;
  s->stream->time_base = s->base;
  s->stream->avg_frame_rate = s->stream->r_frame_rate = AVRational{m_Rate, m_Scale};
  AVCodecParameters* par = s->stream->codecpar;
  if (width % 4 == 0 && height % 4 == 0) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
    if (!codec || !(s->enc = avcodec_alloc_context3(codec))) return 0;
    s->enc->width = width;
    s->enc->height = height;
    s->enc->pix_fmt = AV_PIX_FMT_RGB555LE;
    s->enc->time_base = s->base;
    s->enc->gop_size = 1;
    s->enc->keyint_min = 0;  // every frame a key frame
    if (avcodec_open2(s->enc, codec, nullptr) < 0) return 0;
    s->frame = av_frame_alloc();
    if (!s->frame) return 0;
    s->frame->format = s->enc->pix_fmt;
    s->frame->width = width;
    s->frame->height = height;
    if (av_frame_get_buffer(s->frame, 0) < 0 || avcodec_parameters_from_context(par, s->enc) < 0) return 0;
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
  const bool opened = avio_open(&s->fmt->pb, path, AVIO_FLAG_WRITE) >= 0;
  if (!opened || avformat_write_header(s->fmt, nullptr) < 0) {
    s.reset();
    if (opened) ::unlink(path);
    return 0;
  }
  m_FrameCount = 0;
  s_ = std::move(s);
  return 1;
}

int CAviWriter::AddFrame(CDib& frame) {
  if (!s_ || !frame.Adr() || frame.Width() != s_->width || frame.Lines() != s_->height) return 0;
  const CDib* src = &frame;
  CDib converted;
  if (frame.Bits() != 24) {
    if (!converted.Copy(frame) || !converted.Convert(24)) return 0;
    src = &converted;
  }
  av_packet_unref(s_->packet);
  const bool ok = s_->Encode(*src, m_FrameCount) && av_write_frame(s_->fmt, s_->packet) >= 0;
  av_packet_unref(s_->packet);
  if (!ok) return 0;
  ++m_FrameCount;
  return 1;
}

int CAviWriter::Close() {
  if (!s_) return 0;
  const bool trailer = av_write_trailer(s_->fmt) >= 0;
  const bool closed = avio_closep(&s_->fmt->pb) >= 0;
  s_.reset();
  return trailer && closed ? 1 : 0;
}
