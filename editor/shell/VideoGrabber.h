#pragma once
// Frames of video files through libavformat, libavcodec and libswscale. The
// object's own image is the frame buffer; GrabFrame hands each frame out as a
// new 24-bit section the caller owns. Frames with a side above 16384 are
// refused. One object belongs to one thread.
#include "imagelib/core/Dib.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class CVideoGrabber : public CDib {
 public:
  CVideoGrabber() = default;
  CVideoGrabber(const CVideoGrabber&) = delete;
  CVideoGrabber& operator=(const CVideoGrabber&) = delete;
  ~CVideoGrabber() override;

  // Opens the file's best video stream; FALSE for a file without video or a
  // stream that can't be decoded.
  int Open(const char* path);
  // The next frame; null at the end or on failure.
  plat::HSection GrabFrame();
  void Release();

  // The frame rectangle after Open: (0, 0, width, height).
  int m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;

 private:
  bool DecodeNext();

  AVFormatContext* m_Format = nullptr;
  AVCodecContext* m_Codec = nullptr;
  AVFrame* m_Frame = nullptr;
  AVPacket* m_Packet = nullptr;
  SwsContext* m_Sws = nullptr;
  int m_Stream = -1;
  bool m_Draining = false;
};
