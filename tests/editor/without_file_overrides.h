#pragma once
// Root reads and writes files whatever their permission bits say. To see how the editor meets a
// file it may not read or a folder it may not write, a test running as root drops the
// capabilities that override file permissions from the calling thread's effective set, and gets
// them back afterwards. Capabilities belong to a thread, so only this (the window) thread is
// affected; it is where the commands do their file access.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace editor::test {

class WithoutFileOverrides {
 public:
  WithoutFileOverrides() {
    if (Get(saved_) != 0) throw std::runtime_error("capget failed");
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      dropped[cap / 32].effective &= ~(std::uint32_t{1} << (cap % 32));
    }
    if (Set(dropped) != 0) throw std::runtime_error("capset failed");
  }
  ~WithoutFileOverrides() { Set(saved_); }
  WithoutFileOverrides(const WithoutFileOverrides&) = delete;
  WithoutFileOverrides& operator=(const WithoutFileOverrides&) = delete;

 private:
  static int Get(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return static_cast<int>(syscall(SYS_capget, &header, data));
  }
  static int Set(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return static_cast<int>(syscall(SYS_capset, &header, data));
  }

  __user_cap_data_struct saved_[2]{};
};

}  // namespace editor::test
