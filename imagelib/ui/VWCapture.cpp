/*
 * Finds capture devices, opens one and streams its frames through memory-mapped buffers. Init
 * opens the device, SetFormat may then change the size, and Start records the format, queues the
 * buffers and starts the capture thread. That thread waits for a filled buffer, copies it into a
 * new CDib, returns the buffer to the driver and then calls CImage. The buffers may be unmapped
 * only after the thread is joined, since it reads them.
 */
#include "imagelib/ui/VWCapture.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "imagelib/core/Dib.h"

namespace {

constexpr int kBufferCount = 4;
// In milliseconds: the capture thread looks at the stop flag at least this often while no frames
// come, which bounds Stop's wait on an idle device.
constexpr int kWaitMs = 100;

// When the flag is set, capabilities describes the whole physical device and device_caps just the
// opened node, so the latter decides whether this node can capture.
uint32_t DeviceCaps(const v4l2_capability& cap) {
  return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

bool CanStream(uint32_t caps) { return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING); }

std::string DevicePath(int index) { return "/dev/video" + std::to_string(index); }

}  // namespace

CVWCapture::CVWCapture() : CVWCapture(MakeV4l2Device()) {}

CVWCapture::CVWCapture(std::shared_ptr<IVideoDevice> dev) : m_Dev(std::move(dev)) { Enumerate(); }

CVWCapture::~CVWCapture() { Exit(); }

void CVWCapture::CImage(CDib* frame) { delete frame; }

// Entries are indexed by device number, so gaps remain: with just video0 and video2 usable the
// count is 2 and entry 1 has empty texts.
void CVWCapture::Enumerate() {
  m_NumDevices = 0;
  for (int i = 0; i < kMaxDevices; ++i) {
    m_DeviceName[i][0] = 0;
    m_DeviceVersion[i][0] = 0;
    const int fd = m_Dev->Open(DevicePath(i));
    if (fd < 0) continue;
    v4l2_capability cap{};
    if (m_Dev->Ioctl(fd, VIDIOC_QUERYCAP, &cap) >= 0 && CanStream(DeviceCaps(cap))) {
      // The precision bounds the read to the fixed-size card field, even without a terminator.
      std::snprintf(m_DeviceName[i], kTextLen, "%.*s", int(sizeof cap.card), reinterpret_cast<const char*>(cap.card));
      // One byte for each part: 0x050F02 becomes 5.15.2.
      std::snprintf(m_DeviceVersion[i], kTextLen, "%u.%u.%u", (cap.version >> 16) & 0xFF, (cap.version >> 8) & 0xFF,
                    cap.version & 0xFF);
      ++m_NumDevices;
    }
    m_Dev->Close(fd);
  }
}

int CVWCapture::Init(plat::HWnd parent, int index) {
  // A device opened before is closed even when the new index is then refused.
  Exit();
  if (index < 0 || index >= kMaxDevices) return 0;
  m_Fd = m_Dev->Open(DevicePath(index));
  if (m_Fd < 0) return 0;
  v4l2_capability cap{};
  if (m_Dev->Ioctl(m_Fd, VIDIOC_QUERYCAP, &cap) < 0 || !CanStream(DeviceCaps(cap))) {
    Exit();
    return 0;
  }
  m_Caps = DeviceCaps(cap);
  m_Index = index;
  m_hParent = parent;
  return 1;
}

int CVWCapture::SetFormat(int width, int height, int bits) {
  if (!IsInit() || bits != 24 || width <= 0 || height <= 0) return 0;
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = uint32_t(width);
  fmt.fmt.pix.height = uint32_t(height);
  fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  if (m_Dev->Ioctl(m_Fd, VIDIOC_S_FMT, &fmt) < 0) return 0;
  // A driver may succeed yet substitute another pixel format, so the one it returned decides.
  return fmt.fmt.pix.pixelformat == V4L2_PIX_FMT_BGR24 ? 1 : 0;
}

// The current format as a 24-bit header; a device in another pixel format
// is switched to BGR24 at the same size first.
int CVWCapture::ReadFormat(plat::BmpInfoHeader& out, int& stride) {
  if (!IsInit()) return 0;
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (m_Dev->Ioctl(m_Fd, VIDIOC_G_FMT, &fmt) < 0) return 0;
  if (fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24) {
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    if (m_Dev->Ioctl(m_Fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24) return 0;
  }
  const uint32_t w = fmt.fmt.pix.width, h = fmt.fmt.pix.height;
  if (w == 0 || h == 0 || w > 65535 || h > 65535) return 0;
  // A line length of 0 is taken as tightly packed rows, 1920 bytes for 640 pixels; one too short
  // for the pixels is refused.
  const uint32_t bpl = fmt.fmt.pix.bytesperline ? fmt.fmt.pix.bytesperline : w * 3;
  if (bpl < w * 3) return 0;
  out = plat::BmpInfoHeader{};
  out.size = sizeof(plat::BmpInfoHeader);
  out.width = int32_t(w);
  out.height = int32_t(h);
  out.planes = 1;
  out.bitCount = 24;
  out.compression = plat::kCompNone;
  out.sizeImage = uint32_t(plat::RowBytes(int(w), 24)) * h;
  stride = int(bpl);
  return 1;
}

std::unique_ptr<uint8_t[]> CVWCapture::GetVideoFormat() {
  plat::BmpInfoHeader h{};
  int stride = 0;
  if (!ReadFormat(h, stride)) return nullptr;
  std::unique_ptr<uint8_t[]> copy(new uint8_t[sizeof h]);
  std::memcpy(copy.get(), &h, sizeof h);
  return copy;
}

int CVWCapture::Start(int fps) {
  if (!IsInit() || fps <= 0) return 0;
  Stop();
  if (!ReadFormat(m_Format, m_Stride)) return 0;
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (m_Dev->Ioctl(m_Fd, VIDIOC_G_PARM, &parm) < 0) return 0;
  // Whole microseconds: 30 fps gives 33333, passed on as the fraction 33333/1000000 of a second.
  m_UsPerFrame = uint32_t(1000000 / fps);
  parm.parm.capture.timeperframe.numerator = m_UsPerFrame;
  parm.parm.capture.timeperframe.denominator = 1000000;
  if (m_Dev->Ioctl(m_Fd, VIDIOC_S_PARM, &parm) < 0) return 0;

  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  if (m_Dev->Ioctl(m_Fd, VIDIOC_REQBUFS, &req) < 0) return 0;
  // The driver may grant another number of buffers than requested, so the returned count sizes the
  // list; 0 is a failure.
  m_Buffers.assign(req.count, Buffer{});
  bool ok = req.count > 0;
  for (uint32_t i = 0; ok && i < req.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    // QUERYBUF supplies the length and offset that the mapping needs. Each buffer is also queued
    // here, so the driver has room to fill once streaming starts.
    ok = m_Dev->Ioctl(m_Fd, VIDIOC_QUERYBUF, &b) >= 0;
    if (ok) {
      m_Buffers[i].start = m_Dev->Map(m_Fd, b.length, b.m.offset);
      m_Buffers[i].length = b.length;
      ok = m_Buffers[i].start != nullptr && m_Dev->Ioctl(m_Fd, VIDIOC_QBUF, &b) >= 0;
    }
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (!ok || m_Dev->Ioctl(m_Fd, VIDIOC_STREAMON, &type) < 0) {
    ReleaseBuffers();
    return 0;
  }
  m_Streaming = true;
  m_StopFlag = false;
  // Set before the thread starts, so it can't overwrite the false that the thread stores when it
  // ends.
  m_Running = true;
  m_Thread = std::thread([this] { Run(); });
  return 1;
}

// Ends on the stop flag, a wait or dequeue error, or a failed requeue. Streaming stays on and the
// buffers stay mapped until Stop cleans up.
void CVWCapture::Run() {
  while (!m_StopFlag.load()) {
    const int w = m_Dev->Wait(m_Fd, kWaitMs);
    if (w < 0) break;
    if (w == 0) continue;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (m_Dev->Ioctl(m_Fd, VIDIOC_DQBUF, &b) < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      break;
    }
    CDib* frame = nullptr;
    if (b.index < m_Buffers.size()) {
      // A byte count of 0 is taken as the full buffer, and a larger one is cut to the mapped
      // length, so MakeFrame can't read past the mapping.
      const size_t used = b.bytesused ? b.bytesused : m_Buffers[b.index].length;
      try {
        frame = MakeFrame(static_cast<const uint8_t*>(m_Buffers[b.index].start),
                          used < m_Buffers[b.index].length ? used : m_Buffers[b.index].length);
      } catch (...) {
        frame = nullptr;  // no memory: the frame is dropped
      }
    }
    // The pixels are copied by now, so the driver gets the buffer back before CImage runs and a
    // slow receiver doesn't hold it.
    const bool requeued = m_Dev->Ioctl(m_Fd, VIDIOC_QBUF, &b) >= 0;
    if (frame) CImage(frame);
    // Checked after CImage, so a frame already copied is still delivered.
    if (!requeued) break;
  }
  m_Running = false;
}

CDib* CVWCapture::MakeFrame(const uint8_t* data, size_t size) const {
  const int w = m_Format.width, h = m_Format.height;
  if (!data || w <= 0 || h <= 0 || m_Stride < w * 3) return nullptr;
  // The last row needs no padding: 640 x 480 with a stride of 2048 takes 2048 * 479 + 1920 =
  // 982912 bytes.
  if (size < size_t(m_Stride) * size_t(h - 1) + size_t(w) * 3) return nullptr;
  auto* dib = new CDib;
  if (!dib->Create(w, h, 24)) {
    delete dib;
    return nullptr;
  }
  // Device rows run top-down; the image's rows bottom-up.
  const int bpl = dib->BPL();
  uint8_t* base = dib->Adr();
  // With 480 rows, device row 0 lands in image row 479; the two sides step by their own line
  // lengths.
  for (int y = 0; y < h; ++y)
    std::memcpy(base + size_t(h - 1 - y) * size_t(bpl), data + size_t(y) * size_t(m_Stride), size_t(w) * 3);
  return dib;
}

void CVWCapture::ReleaseBuffers() {
  for (Buffer& b : m_Buffers)
    if (b.start) m_Dev->Unmap(b.start, b.length);
  m_Buffers.clear();
  if (IsInit()) {
    // The count left at 0 asks the driver to free its buffers; this follows the unmapping because
    // drivers can refuse while mappings exist.
    v4l2_requestbuffers req{};
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    m_Dev->Ioctl(m_Fd, VIDIOC_REQBUFS, &req);
  }
}

void CVWCapture::Stop() {
  m_StopFlag = true;
  // From CImage: the capture thread ends itself; a later Stop or Exit joins it.
  if (m_Thread.joinable() && m_Thread.get_id() == std::this_thread::get_id()) return;
  if (m_Thread.joinable()) m_Thread.join();
  m_StopFlag = false;
  m_Running = false;
  // Tested instead of m_Running, because the thread may have ended by itself after an error while
  // the device still streams.
  if (m_Streaming) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    m_Dev->Ioctl(m_Fd, VIDIOC_STREAMOFF, &type);
    m_Streaming = false;
    ReleaseBuffers();
  }
  m_Format = plat::BmpInfoHeader{};
  m_Stride = 0;
}

void CVWCapture::Exit() {
  // Must come before closing: switching the stream off and freeing the buffers need the open
  // descriptor.
  Stop();
  if (m_Fd >= 0) m_Dev->Close(m_Fd);
  m_Fd = -1;
  m_Index = -1;
  m_Caps = 0;
  m_hParent = nullptr;
}
