// The real video device: libv4l2 calls on /dev/video*.
#include <fcntl.h>
#include <libv4l2.h>
#include <poll.h>
#include <sys/mman.h>

#include <cerrno>

#include "imagelib/ui/VideoDevice.h"

namespace {

class CV4l2Device : public IVideoDevice {
 public:
  // Non-blocking, so fetching a buffer when none is filled fails with EAGAIN instead of stalling
  // the thread.
  int Open(const std::string& path) override { return v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }
  int Close(int fd) override { return v4l2_close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int r;
    // Repeats a call that a signal interrupted, so EINTR doesn't reach the caller as a failure.
    do {
      r = v4l2_ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
  }
  void* Map(int fd, size_t length, int64_t offset) override {
    void* p = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    // MAP_FAILED is not a null pointer, so it is translated for callers that test for null.
    return p == MAP_FAILED ? nullptr : p;
  }
  int Unmap(void* start, size_t length) override { return v4l2_munmap(start, length); }
  // Gives 1 when data is ready, 0 on timeout or signal, -1 on error; an error flag outweighs
  // POLLIN.
  int Wait(int fd, int timeoutMs) override {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 1;
  }
};

}  // namespace

std::shared_ptr<IVideoDevice> MakeV4l2Device() { return std::make_shared<CV4l2Device>(); }
