/*
 * Opens a video file with FFmpeg and turns its frames, one after another, into 24-bit sections.
 * Open has to succeed first; it sets up the demuxer, decoder, frame and packet that later calls
 * share. GrabFrame gets a picture through DecodeNext, converts it with swscale into a newly
 * created section and returns that detached, or null at the end or on failure. Open and the
 * destructor both run Release.
 */
#include "editor/shell/VideoGrabber.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr int kMaxSide = 16384;
}

CVideoGrabber::~CVideoGrabber() { Release(); }

// The FFmpeg calls accept null, and those given a pointer's address reset it, so a half-finished
// Open can be undone here and a second call does no harm.
void CVideoGrabber::Release() {
  sws_freeContext(m_Sws);
  m_Sws = nullptr;
  av_packet_free(&m_Packet);
  av_frame_free(&m_Frame);
  avcodec_free_context(&m_Codec);
  avformat_close_input(&m_Format);
  m_Stream = -1;
  m_Draining = false;
  m_Left = m_Top = m_Right = m_Bottom = 0;
}

int CVideoGrabber::Open(const char* path) {
  Release();
  if (!path) return 0;
  av_log_set_level(AV_LOG_FATAL);
  if (avformat_open_input(&m_Format, path, nullptr, nullptr) < 0) return 0;
  if (avformat_find_stream_info(m_Format, nullptr) < 0) return 0;
  const AVCodec* decoder = nullptr;
  m_Stream = av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (m_Stream < 0 || !decoder) return 0;
  const AVCodecParameters* par = m_Format->streams[m_Stream]->codecpar;
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) return 0;
  m_Codec = avcodec_alloc_context3(decoder);
  if (!m_Codec || avcodec_parameters_to_context(m_Codec, par) < 0) return 0;
  // Has to be set before avcodec_open2 to take effect.
  m_Codec->thread_count = 1;
  if (avcodec_open2(m_Codec, decoder, nullptr) < 0) return 0;
  m_Frame = av_frame_alloc();
  m_Packet = av_packet_alloc();
  if (!m_Frame || !m_Packet) return 0;
  m_Right = par->width;
  m_Bottom = par->height;
  return 1;
}

bool CVideoGrabber::DecodeNext() {
  for (;;) {
    const int r = avcodec_receive_frame(m_Codec, m_Frame);
    if (r == 0) return true;
    // EAGAIN asks for more input; once draining there is none, so it ends the video like any other
    // code.
    if (r != AVERROR(EAGAIN) || m_Draining) return false;
    // Feed the next packet of our stream, or start draining at the end.
    for (;;) {
      const int got = av_read_frame(m_Format, m_Packet);
      if (got < 0) {
        m_Draining = true;
        // The null packet makes the decoder hand out the frames it still holds back.
        if (avcodec_send_packet(m_Codec, nullptr) < 0) return false;
        break;
      }
      const bool ours = m_Packet->stream_index == m_Stream;
      const int sent = ours ? avcodec_send_packet(m_Codec, m_Packet) : 0;
      av_packet_unref(m_Packet);
      // A damaged packet is passed over, and decoding goes on with the next one.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return false;
      if (ours) break;
    }
  }
}

plat::HSection CVideoGrabber::GrabFrame() {
  if (!m_Codec || !DecodeNext()) {
    Exit();
    return nullptr;
  }
  // Taken from the frame, whose size can differ from the one Open saw.
  const int w = m_Frame->width, h = m_Frame->height;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !Create(w, h, 24)) {
    av_frame_unref(m_Frame);
    Exit();
    return nullptr;
  }
  m_Sws = sws_getCachedContext(m_Sws, w, h, AVPixelFormat(m_Frame->format), w, h, AV_PIX_FMT_BGR24, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
  if (!m_Sws) {
    av_frame_unref(m_Frame);
    Exit();
    return nullptr;
  }
  // Picture row 0 is the section's last row when it is stored bottom-up.
  const bool bottomUp = Height() > 0;
  // For a bottom-up section of 480 rows, writing starts at stored row 479 and the negative stride
  // steps back to row 0.
  uint8_t* dst[4] = {Adr() + (bottomUp ? size_t(h - 1) * size_t(BPL()) : 0), nullptr, nullptr, nullptr};
  int stride[4] = {bottomUp ? -BPL() : BPL(), 0, 0, 0};
  const int rows = sws_scale(m_Sws, m_Frame->data, m_Frame->linesize, 0, h, dst, stride);
  av_frame_unref(m_Frame);
  if (rows != h) {
    Exit();
    return nullptr;
  }
  return Detach();
}
