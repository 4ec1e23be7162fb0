#pragma once
// Makes file permissions count for this thread even when the tests run as
// root: the capabilities that let the superuser read and write past the
// mode bits are taken out of the thread's effective set for the scope and
// put back afterwards. Nothing changes for an ordinary user.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class NoRootOverride {
 public:
  NoRootOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    lowered[0].effective &= ~mask;
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~NoRootOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  NoRootOverride(const NoRootOverride&) = delete;
  NoRootOverride& operator=(const NoRootOverride&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace testenv
