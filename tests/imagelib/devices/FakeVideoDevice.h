/*
 * Answers the IVideoDevice calls from memory in the manner of V4L2. The expected order is open,
 * set a format, request buffers, query, map and queue them, start the stream, then dequeue and
 * queue again. The format's width and height fix the buffer sizes at the moment of the request,
 * and a frame is drawn only when its buffer is dequeued. One mutex guards the buffers, the queue
 * and the counters inside the calls.
 */
#pragma once
// A video device in memory for CVWCapture's tests: cameras at chosen
// indices, BGR24 frames of a known pattern (blue = x, green = y, red = the
// frame number, all & 255), rows padded beyond width * 3 so the stride shows.
#include <linux/videodev2.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "imagelib/ui/VideoDevice.h"

class CFakeVideoDevice : public IVideoDevice {
 public:
  static constexpr int kPad = 8;

  std::set<int> present;
  bool failStreamOn = false;

  // What the capture did to the device.
  int openFds = 0;
  int maps = 0;
  int unmaps = 0;
  int streamOffs = 0;
  v4l2_fract timePerFrame{};

  int Open(const std::string& path) override {
    const std::string prefix = "/dev/video";
    if (path.compare(0, prefix.size(), prefix) != 0) return Fail(ENOENT);
    const int index = std::stoi(path.substr(prefix.size()));
    if (!present.count(index)) return Fail(ENOENT);
    std::lock_guard<std::mutex> l(m_);
    ++openFds;
    // The descriptor carries the index: /dev/video2 opens as 102, and QUERYCAP turns that back
    // into "Fake Camera 2".
    return 100 + index;
  }
  int Close(int) override {
    std::lock_guard<std::mutex> l(m_);
    --openFds;
    return 0;
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    std::lock_guard<std::mutex> l(m_);
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(arg);
        *cap = v4l2_capability{};
        const std::string card = "Fake Camera " + std::to_string(fd - 100);
        // Copied without a terminator; the zeroed structure supplies it.
        std::memcpy(cap->card, card.c_str(), card.size());
        cap->version = (5u << 16) | (10u << 8) | 3u;
        cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        return 0;
      }
      case VIDIOC_G_FMT:
      case VIDIOC_S_FMT: {
        auto* f = static_cast<v4l2_format*>(arg);
        if (request == VIDIOC_S_FMT) {
          width_ = f->fmt.pix.width;
          height_ = f->fmt.pix.height;
        }
        f->fmt.pix.width = width_;
        f->fmt.pix.height = height_;
        f->fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        f->fmt.pix.bytesperline = Stride();
        f->fmt.pix.sizeimage = Stride() * height_;
        return 0;
      }
      case VIDIOC_G_PARM:
        static_cast<v4l2_streamparm*>(arg)->parm.capture.timeperframe = {1, 30};
        return 0;
      case VIDIOC_S_PARM:
        timePerFrame = static_cast<v4l2_streamparm*>(arg)->parm.capture.timeperframe;
        return 0;
      case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        // Grants at most 3 buffers however many are asked for, so a caller must use the count it
        // gets back.
        r->count = r->count > 3 ? 3 : r->count;
        // Replaces the storage, so pointers from earlier Map calls are no longer valid.
        bufs_.assign(r->count, std::vector<uint8_t>(size_t(Stride()) * height_));
        queued_.clear();
        return 0;
      }
      case VIDIOC_QUERYBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        if (b->index >= bufs_.size()) return Fail(EINVAL);
        b->length = uint32_t(bufs_[b->index].size());
        // Not a real position but a token: buffer 2 gets 2 << 20, and Map shifts it back to 2.
        b->m.offset = b->index << 20;
        return 0;
      }
      case VIDIOC_QBUF:
        queued_.push_back(static_cast<v4l2_buffer*>(arg)->index);
        return 0;
      case VIDIOC_DQBUF: {
        if (!streaming_ || queued_.empty()) return Fail(EAGAIN);
        auto* b = static_cast<v4l2_buffer*>(arg);
        b->index = queued_.front();
        queued_.pop_front();
        // The frame number goes up with each buffer handed out and isn't reset by STREAMOFF or
        // REQBUFS.
        Fill(bufs_[b->index], frame_++);
        b->bytesused = uint32_t(bufs_[b->index].size());
        return 0;
      }
      case VIDIOC_STREAMON:
        if (failStreamOn) return Fail(EIO);
        streaming_ = true;
        return 0;
      case VIDIOC_STREAMOFF:
        streaming_ = false;
        ++streamOffs;
        return 0;
      default:
        return Fail(ENOTTY);
    }
  }
  void* Map(int, size_t length, int64_t offset) override {
    std::lock_guard<std::mutex> l(m_);
    const size_t i = size_t(offset >> 20);
    // The length must match the buffer exactly; failure is null here, not MAP_FAILED.
    if (i >= bufs_.size() || length != bufs_[i].size()) return nullptr;
    ++maps;
    return bufs_[i].data();
  }
  int Unmap(void*, size_t) override {
    std::lock_guard<std::mutex> l(m_);
    ++unmaps;
    return 0;
  }
  int Wait(int, int) override {
    // The pause paces a capture loop and is taken without the mutex, so other threads can use the
    // device meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
  }

 private:
  static int Fail(int e) {
    errno = e;
    return -1;
  }
  uint32_t Stride() const { return width_ * 3 + kPad; }
  // Runs with m_ already held by Ioctl, so it must not lock again. Blue and green wrap at 256, so
  // x = 300 gives 44; the 8 padding bytes of a row aren't written.
  void Fill(std::vector<uint8_t>& buf, int frame) const {
    for (uint32_t y = 0; y < height_; ++y)
      for (uint32_t x = 0; x < width_; ++x) {
        uint8_t* p = buf.data() + size_t(y) * Stride() + 3 * x;
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = uint8_t(frame);
      }
  }

  std::mutex m_;
  uint32_t width_ = 320;
  uint32_t height_ = 240;
  std::vector<std::vector<uint8_t>> bufs_;
  std::deque<uint32_t> queued_;
  bool streaming_ = false;
  int frame_ = 0;
};
