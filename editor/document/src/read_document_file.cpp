#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "document/document_file.h"
#include "errno_error.h"
#include "file_descriptor.h"
#include "file_error.h"

namespace editor {

using detail::ErrorFromErrno;

std::variant<std::string, win::PlatformError> ReadDocumentFile(const std::string& path) {
  if (path.empty()) {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  // Look before opening: opening a device can act on it (a tape rewinds, a line is taken).
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return ErrorFromErrno(errno, path);
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, path);

  // O_NONBLOCK: should the name have become a named pipe since the look, the open must not
  // wait for a writer.
  detail::FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) return ErrorFromErrno(errno, path);
  if (fstat(file.fd, &status) != 0) return ErrorFromErrno(errno, path);
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, path);

  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  if (size > kMaxDocumentFileBytes) return detail::OutOfMemoryError(path);
  try {
    // One byte beyond the size, so the read that finds the end needs no bigger buffer; files
    // that report no size (those of /proc) or grow while we read make the buffer grow.
    std::string bytes(size + 1, '\0');
    std::size_t used = 0;
    while (true) {
      if (used == bytes.size()) {
        if (used > kMaxDocumentFileBytes) return detail::OutOfMemoryError(path);
        bytes.resize(std::min(std::max<std::size_t>(used * 2, 65536), kMaxDocumentFileBytes + 1));
      }
      const ssize_t count = read(file.fd, bytes.data() + used, bytes.size() - used);
      if (count < 0) {
        if (errno == EINTR) continue;
        return ErrorFromErrno(errno, path);
      }
      if (count == 0) break;
      used += static_cast<std::size_t>(count);
    }
    if (used > kMaxDocumentFileBytes) return detail::OutOfMemoryError(path);
    bytes.resize(used);
    return bytes;
  } catch (const std::bad_alloc&) {
    return detail::OutOfMemoryError(path);
  }
}

}  // namespace editor
