#pragma once
// The calls CVWCapture makes on a Video4Linux2 device. The real side is
// CV4l2Device (libv4l2, which converts any camera format to BGR24); tests
// put a fake device in its place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IVideoDevice {
 public:
  virtual ~IVideoDevice() = default;
  // A descriptor, or -1.
  virtual int Open(const std::string& path) = 0;
  virtual int Close(int fd) = 0;
  // As ioctl(2): 0 or more on success, -1 on failure.
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  // As mmap(2) for a shared read/write mapping; nullptr on failure.
  virtual void* Map(int fd, size_t length, int64_t offset) = 0;
  virtual int Unmap(void* start, size_t length) = 0;
  // Waits up to timeoutMs for a frame to be ready: 1 ready, 0 timeout, -1 error.
  virtual int Wait(int fd, int timeoutMs) = 0;
};

// The system's devices through libv4l2.
std::shared_ptr<IVideoDevice> MakeV4l2Device();
