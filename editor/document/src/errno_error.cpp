/*
 * Turns a failed POSIX call's errno into the editor's error numbers, with strerror's text as the
 * reason and the file named after it. A missing file is told apart from a missing folder by
 * checking the parent, and a non-regular file is described by its mode.
 */
#include "errno_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "document/document_file.h"
#include "file_error.h"

namespace editor::detail {
namespace {

bool ParentFolderExists(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // Examples: "notes.txt" gives ".", "/a.txt" gives "/" because a slash at 0 keeps one byte, and
  // "docs/a.txt" gives "docs".
  const std::string parent =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  struct stat status {};
  // stat follows links, and a parent that cannot be stat'ed or is not a folder counts as missing.
  return stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int ErrorNumber(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return ParentFolderExists(path) ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
      return kErrorPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case EIO:
      return kErrorDeviceIo;
    case ENOMEM:
      return kErrorOutOfMemory;
    case ENAMETOOLONG:
      return kErrorBadFileName;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyFiles;
    default:
      return kErrorPathFileAccess;
  }
}

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

std::string SystemReason(int error) {
  char buffer[256];
  // The GNU strerror_r: returns the text, which need not be in buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

win::PlatformError ErrorFromErrno(int error, const std::string& path, std::string_view shown) {
  // An empty shown falls back to the path.
  return FileError(ErrorNumber(error, path), SystemReason(error), shown.empty() ? path : shown);
}

win::PlatformError NotRegularFileError(mode_t mode, std::string_view shown) {
  return NotRegularFileError(FileKind(mode), shown);
}

}  // namespace editor::detail
