#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <variant>

#include "document/document_file.h"
#include "errno_error.h"
#include "file_attributes.h"
#include "file_descriptor.h"
#include "file_error.h"
#include "random_name.h"
#include "recovery_copy.h"
#include "save_target.h"

namespace editor {
namespace {

using detail::ErrorFromErrno;
using detail::FileDescriptor;
using detail::SaveTarget;

win::PlatformError Fail(int error, const SaveTarget& target) {
  return ErrorFromErrno(error, target.path, target.shown);
}

// The name no longer holds the file that was examined: someone swapped it (perhaps for a link
// to a file of the user's elsewhere), and writing to whatever is there now could harm that.
win::PlatformError ReplacedMeanwhileError(const SaveTarget& target) {
  return detail::FileError(kErrorPathFileAccess,
                           "The file was replaced by another while it was being saved",
                           target.shown);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's umask, without changing it for a moment (other threads may create files).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes, bool atOffsets, off_t& offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = atOffsets ? pwrite(fd, bytes.data() + done, bytes.size() - done, offset)
                                    : write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing and reports no error is a full device.
    if (count == 0) return ENOSPC;
    done += static_cast<std::size_t>(count);
    offset += static_cast<off_t>(count);
  }
  return 0;
}

// Writes what the source gives, from the start of the file; 0 or the errno of the failure.
// offset ends where the writing ended.
int WriteAll(int fd, const ByteSource& source, bool atOffsets, off_t& offset) {
  int error = 0;
  offset = 0;
  try {
    const bool complete = source([&](std::string_view bytes) {
      error = WriteAll(fd, bytes, atOffsets, offset);
      return error == 0;
    });
    if (!complete && error == 0) error = EIO;
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  }
  return error;
}

// How many bytes the source gives: the rewrite in place reserves them before it writes.
std::variant<std::uint64_t, int> CountBytes(const ByteSource& source) {
  std::uint64_t size = 0;
  try {
    source([&size](std::string_view bytes) {
      size += bytes.size();
      return true;
    });
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return size;
}

std::string HiddenName(const SaveTarget& target) {
  return "." + detail::NamePrefix(target.name) + "." + detail::RandomSuffix();
}

// The file that will replace the target. Unnamed while it is written where the file system
// allows, so that a save killed half way leaves nothing behind; otherwise a hidden name beside
// the target, removed unless it has been renamed over the target.
struct NewFile {
  explicit NewFile(int folder) : folder(folder) {}
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() { Discard(); }

  void Discard() {
    if (file.fd >= 0) file.Close();
    if (!name.empty() && !renamed) unlinkat(folder, name.c_str(), 0);
    name.clear();
  }

  int folder;
  FileDescriptor file{-1};
  std::string name;  // empty while the file has none
  bool renamed = false;
};

// 0 or the errno of the failure.
int CreateNewFile(NewFile& file, const SaveTarget& target) {
  file.file.fd = openat(file.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (file.file.fd >= 0) return 0;
  // Kernels and file systems without unnamed files answer in one of these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  do {
    file.name = HiddenName(target);
    file.file.fd = openat(file.folder, file.name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (file.file.fd < 0 && errno == EEXIST);
  if (file.file.fd < 0) {
    const int error = errno;
    file.name.clear();
    return error;
  }
  return 0;
}

// An unnamed file gets its hidden name only now, just before it replaces the target.
int NameNewFile(NewFile& file, const SaveTarget& target) {
  if (!file.name.empty()) return 0;
  const std::string openFile = "/proc/self/fd/" + std::to_string(file.file.fd);
  for (;;) {
    const std::string name = HiddenName(target);
    // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; everyone else links the file through /proc.
    if (linkat(file.file.fd, "", file.folder, name.c_str(), AT_EMPTY_PATH) == 0 ||
        (errno != EEXIST &&
         linkat(AT_FDCWD, openFile.c_str(), file.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
      file.name = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
}

// For a folder we may not create files in, a file whose owner we could not give a new file,
// a file with other names (hard links) that must all keep seeing it, and attributes we could
// not copy: rewrite the file itself. It is opened without following a link and must be the
// file examined. Its new size is reserved first, so a full disk shows before the old content
// is touched; the old content is kept in the user's cache folder until the new one is on disk.
std::optional<win::PlatformError> WriteInPlace(int folder, const SaveTarget& target,
                                               const ByteSource& bytes) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  bool readable = true;
  int fd = openat(folder, target.name.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) {
    // Content the user may not read is not theirs to keep a copy of.
    readable = false;
    fd = openat(folder, target.name.c_str(), O_WRONLY | kFlags);
  }
  FileDescriptor file(fd);
  if (file.fd < 0) return errno == ELOOP ? ReplacedMeanwhileError(target) : Fail(errno, target);
  struct stat status {};
  if (fstat(file.fd, &status) != 0) return Fail(errno, target);
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, target.shown);
  if (!target.exists || !detail::SameFile(status, target.status)) {
    return ReplacedMeanwhileError(target);
  }
  const std::variant<std::uint64_t, int> counted = CountBytes(bytes);
  if (const int* error = std::get_if<int>(&counted)) return Fail(*error, target);
  const auto size = static_cast<off_t>(std::get<std::uint64_t>(counted));
  if (size > status.st_size && fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    return Fail(errno, target);
  }

  std::string copy;
  if (readable && status.st_size > 0) {
    auto kept = detail::KeepRecoveryCopy(file.fd, status.st_size, target.name, target.shown);
    if (auto* error = std::get_if<win::PlatformError>(&kept)) return std::move(*error);
    copy = std::get<std::string>(std::move(kept));
  }
  off_t written = 0;
  int error = WriteAll(file.fd, bytes, true, written);
  if (error == 0 && ftruncate(file.fd, written) != 0) error = errno;
  if (error == 0 && fsync(file.fd) != 0) error = errno;
  if (error == 0 && file.Close() != 0) error = errno;
  if (error != 0) {
    if (copy.empty()) return Fail(error, target);
    return ErrorFromErrno(error, target.path,
                          target.shown + " (its old content is kept in " + copy + ")");
  }
  if (!copy.empty()) detail::DropRecoveryCopy(copy);
  return std::nullopt;
}

bool RefusedByFolder(int error) { return error == EACCES || error == EPERM; }

// So that the rename itself survives a power cut. The content is already safe and the old
// file already replaced, so a folder that cannot be flushed is not reported as a failed save.
void FlushFolder(int folder) {
  FileDescriptor directory(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd >= 0) fsync(directory.fd);
}

}  // namespace

std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    const ByteSource& bytes) {
  const std::string lastName = NameOf(path);
  if (lastName.empty() || lastName == "." || lastName == "..") {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  auto resolved = detail::ResolveSaveTarget(path);
  if (auto* error = std::get_if<win::PlatformError>(&resolved)) return std::move(*error);
  const SaveTarget& target = std::get<SaveTarget>(resolved);
  const struct stat& existing = target.status;
  if (target.exists && !S_ISREG(existing.st_mode)) {
    return detail::NotRegularFileError(existing.st_mode, target.shown);
  }
  // A file the user may not write stays as it is, even where the folder would let us replace it.
  if (target.exists && faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno, target);
  }

  // Everything from here on goes through the folder examined, never through its path again.
  FileDescriptor folder(open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.fd < 0) return Fail(errno, target);
  struct stat folderStatus {};
  if (fstat(folder.fd, &folderStatus) != 0) return Fail(errno, target);
  if (!detail::SameFile(folderStatus, target.folderStatus)) return ReplacedMeanwhileError(target);

  if (target.exists && existing.st_nlink > 1) return WriteInPlace(folder.fd, target, bytes);

  NewFile file(folder.fd);
  if (const int error = CreateNewFile(file, target)) {
    if (target.exists && RefusedByFolder(error)) return WriteInPlace(folder.fd, target, bytes);
    return Fail(error, target);
  }
  const int fd = file.file.fd;
  if (target.exists) {
    const bool keepsOwner = (existing.st_uid == geteuid() && existing.st_gid == getegid()) ||
                            fchown(fd, existing.st_uid, existing.st_gid) == 0;
    if (!keepsOwner || detail::CopyFileAttributes(target.path, fd) != 0) {
      file.Discard();
      return WriteInPlace(folder.fd, target, bytes);
    }
  }
  const mode_t mode = target.exists ? existing.st_mode & 07777 : 0666 & ~CurrentUmask();
  // After fchown, which clears the set-user-ID and set-group-ID bits.
  if (fchmod(fd, mode) != 0) return Fail(errno, target);

  off_t written = 0;
  if (const int error = WriteAll(fd, bytes, false, written)) return Fail(error, target);
  if (fsync(fd) != 0) return Fail(errno, target);
  if (const int error = NameNewFile(file, target)) return Fail(error, target);
  if (file.file.Close() != 0) return Fail(errno, target);

  if (renameat(folder.fd, file.name.c_str(), folder.fd, target.name.c_str()) != 0) {
    const int error = errno;
    // A sticky folder (like /tmp) lets us write another user's file but not replace it.
    if (target.exists && RefusedByFolder(error)) {
      file.Discard();
      return WriteInPlace(folder.fd, target, bytes);
    }
    return Fail(error, target);
  }
  file.renamed = true;
  FlushFolder(folder.fd);
  return std::nullopt;
}

}  // namespace editor
