#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>
#include <variant>

#include "document/document_file.h"
#include "errno_error.h"
#include "file_descriptor.h"
#include "file_error.h"
#include "read_to_end.h"
#include "save_target.h"

namespace editor {

using detail::ErrorFromErrno;

std::variant<std::string, win::PlatformError> ReadDocumentFile(const std::string& path) {
  if (path.empty()) {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  // The links on the way are followed only where nobody else could have planted them.
  auto resolved = detail::ResolveSaveTarget(path);
  if (auto* error = std::get_if<win::PlatformError>(&resolved)) return std::move(*error);
  const detail::SaveTarget& target = std::get<detail::SaveTarget>(resolved);
  if (!target.exists) return ErrorFromErrno(ENOENT, path);
  // Look before opening: opening a device can act on it (a tape rewinds, a line is taken).
  struct stat status = target.status;
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, path);

  // Through the folder examined and without following a link in its place: a link swapped in
  // since the look is not followed.
  detail::FileDescriptor folder(
      open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.fd < 0) return ErrorFromErrno(errno, path);
  struct stat folderStatus {};
  if (fstat(folder.fd, &folderStatus) != 0) return ErrorFromErrno(errno, path);
  if (!detail::SameFile(folderStatus, target.folderStatus)) return ErrorFromErrno(ENOENT, path);
  // O_NONBLOCK: should the name have become a named pipe since the look, the open must not
  // wait for a writer.
  detail::FileDescriptor file(openat(folder.fd, target.name.c_str(),
                                     O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
  if (file.fd < 0) return ErrorFromErrno(errno, path);
  if (fstat(file.fd, &status) != 0) return ErrorFromErrno(errno, path);
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, path);

  return detail::ReadToEnd(
      static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0)), path,
      [&](char* into, std::size_t room) -> std::variant<std::size_t, win::PlatformError> {
        while (true) {
          const ssize_t count = read(file.fd, into, room);
          if (count >= 0) return static_cast<std::size_t>(count);
          if (errno != EINTR) return ErrorFromErrno(errno, path);
        }
      });
}

}  // namespace editor
