#pragma once
// Live frames from a Video4Linux2 camera: lists /dev/video0..9, opens one,
// sets the frame size and streams memory-mapped buffers on a capture thread
// that hands every frame as a new bottom-up 24-bit CDib to CImage (on that
// thread). The object must stay alive, and a subclass must call Exit in its
// own destructor, while frames can arrive.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "imagelib/ui/VideoDevice.h"
#include "platform/BitmapTypes.h"
#include "platform/DrawContext.h"

class CDib;

class CVWCapture {
 public:
  static constexpr int kMaxDevices = 10;
  static constexpr int kTextLen = 80;

  // The system's devices.
  CVWCapture();
  // Devices reached through dev (tests).
  explicit CVWCapture(std::shared_ptr<IVideoDevice> dev);
  CVWCapture(const CVWCapture&) = delete;
  CVWCapture& operator=(const CVWCapture&) = delete;
  virtual ~CVWCapture();

  // Receives every frame; the receiver owns it. This version deletes it.
  virtual void CImage(CDib* frame);

  // Opens device index (no window is needed); 1 when it is open afterwards.
  int Init(plat::HWnd parent, int index);
  int IsInit() const { return m_Fd >= 0 ? 1 : 0; }
  // The devices have no dialogs of their own.
  int HasDlgVideoSource() const { return 0; }
  int HasDlgVideoFormat() const { return 0; }
  int HasDlgVideoDisplay() const { return 0; }
  int DlgVideoSource() { return 0; }
  int DlgVideoFormat() { return 0; }
  int DlgVideoDisplay() { return 0; }
  // Frame size; bits must be 24 (frames arrive as BGR24). 1 when the device
  // takes it (it may adjust the size: GetVideoFormat tells).
  int SetFormat(int width, int height, int bits);
  // A copy of the current format: a packed bitmap header (BmpInfoHeader,
  // no colour table), owned by the caller; empty when it can't be read.
  std::unique_ptr<uint8_t[]> GetVideoFormat();
  // Streams at 1,000,000 / fps microseconds per frame; 1 when every step worked.
  int Start(int fps);
  int IsRun() const { return m_Running.load() ? 1 : 0; }
  // Ends streaming. Called from CImage it only asks the capture thread to
  // end; the device is released by the next Stop or Exit.
  void Stop();
  void Exit();

  // One frame of the stored format (rows top-down, stride bytes apart) as a
  // new bottom-up CDib; nullptr when it can't be made.
  CDib* MakeFrame(const uint8_t* data, size_t size) const;

  plat::HWnd m_hParent = nullptr;
  int m_Fd = -1;                       // the open device, -1 when none
  int m_Index = -1;
  plat::BmpInfoHeader m_Format{};      // taken when streaming starts
  int m_Stride = 0;                    // the device's bytes per line
  int m_NumDevices = 0;
  char m_DeviceName[kMaxDevices][kTextLen]{};
  char m_DeviceVersion[kMaxDevices][kTextLen]{};
  uint32_t m_Caps = 0;                 // the device's capability flags
  uint32_t m_UsPerFrame = 0;           // requested with the last Start

 private:
  struct Buffer {
    void* start = nullptr;
    size_t length = 0;
  };
  void Enumerate();
  int ReadFormat(plat::BmpInfoHeader& out, int& stride);
  void ReleaseBuffers();
  void Run();

  std::shared_ptr<IVideoDevice> m_Dev;
  std::vector<Buffer> m_Buffers;
  std::thread m_Thread;
  std::atomic<bool> m_Running{false};
  std::atomic<bool> m_StopFlag{false};
  bool m_Streaming = false;
};
