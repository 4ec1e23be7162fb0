#pragma once
// Frames of video files. No video decoding is built in yet: opening fails
// and there is no frame.
#include "platform/BitmapTypes.h"

class CVideoGrabber {
 public:
  int Open(const char*) { return 0; }
  plat::HSection GrabFrame() { return nullptr; }
};
