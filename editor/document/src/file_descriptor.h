#pragma once
// Closes a file descriptor on every way out of a file operation.

#include <unistd.h>

namespace editor::detail {

struct FileDescriptor {
  explicit FileDescriptor(int fd) : fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }

  // Closes now and returns close()'s result: on some file systems (NFS) a failed write shows
  // only here.
  int Close() {
    const int result = ::close(fd);
    fd = -1;
    return result;
  }

  int fd;
};

}  // namespace editor::detail
