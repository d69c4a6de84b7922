#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "document/document_file.h"
#include "file_descriptor.h"
#include "file_error.h"

namespace editor {
namespace {

using detail::ErrorFromErrno;
using detail::FileDescriptor;

// The file written, and how messages name it: by the link the user chose as well, if any.
struct Target {
  std::string path;
  std::string shown;
};

win::PlatformError Fail(int error, const Target& target) {
  return ErrorFromErrno(error, target.path, target.shown);
}

// Like the kernel's own limit on symbolic links in one path.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path finally names, following symbolic links by hand so that a dangling link
// gives the path it points to (which is then created). Not made canonical: the kernel
// resolves ".." after a linked folder physically, and so will every later call with it.
std::optional<win::PlatformError> ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return std::nullopt;
      return ErrorFromErrno(errno, target);
    }
    if (!S_ISLNK(status.st_mode)) return std::nullopt;
    if (hops == kMaxLinkHops) return ErrorFromErrno(ELOOP, path);
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return ErrorFromErrno(errno, target);
    link.resize(static_cast<std::size_t>(length));
    target = !link.empty() && link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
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

std::optional<win::PlatformError> WriteAll(int fd, std::string_view bytes, bool atOffsets,
                                           const Target& target) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        atOffsets ? pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done))
                  : write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, target);
    }
    // A write that takes nothing and reports no error is a full device.
    if (count == 0) return Fail(ENOSPC, target);
    done += static_cast<std::size_t>(count);
  }
  return std::nullopt;
}

// The temporary file beside the target; removed unless it has been renamed over the target.
struct TemporaryFile {
  explicit TemporaryFile(std::string nameTemplate)
      : name(std::move(nameTemplate)), file(mkostemp(name.data(), O_CLOEXEC)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (file.fd >= 0) file.Close();
    if (!renamed && created) unlink(name.c_str());
  }

  std::string name;
  FileDescriptor file;
  bool created = file.fd >= 0;
  bool renamed = false;
};

// For a folder we may not create files in, and a file whose owner we could not give a new
// file: rewrite the file itself. Its new size is reserved first, so a full disk shows before
// the old content is touched.
std::optional<win::PlatformError> WriteInPlace(const Target& target, std::string_view bytes) {
  FileDescriptor file(open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.fd < 0) return Fail(errno, target);
  struct stat status {};
  if (fstat(file.fd, &status) != 0) return Fail(errno, target);
  if (!S_ISREG(status.st_mode)) return detail::NotRegularFileError(status.st_mode, target.shown);
  if (bytes.size() > static_cast<std::size_t>(status.st_size) &&
      fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    return Fail(errno, target);
  }
  if (auto error = WriteAll(file.fd, bytes, true, target)) return error;
  if (ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0) return Fail(errno, target);
  if (fsync(file.fd) != 0) return Fail(errno, target);
  if (file.Close() != 0) return Fail(errno, target);
  return std::nullopt;
}

bool RefusedByFolder(int error) { return error == EACCES || error == EPERM; }

// So that the rename itself survives a power cut. The content is already safe and the old
// file already replaced, so a folder that cannot be flushed is not reported as a failed save.
void FlushFolder(const std::string& folder) {
  FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd >= 0) fsync(directory.fd);
}

}  // namespace

std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    std::string_view bytes) {
  if (path.empty() || path.back() == '/') {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  Target target;
  if (auto error = ResolveLinks(path, target.path)) return error;
  target.shown = target.path == path ? path : target.path + ", named by the link " + path;

  struct stat existing {};
  const bool exists = stat(target.path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Fail(errno, target);
  if (exists && !S_ISREG(existing.st_mode)) {
    return detail::NotRegularFileError(existing.st_mode, target.shown);
  }
  // A file the user may not write stays as it is, even where the folder would let us replace it.
  if (exists && faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno, target);
  }

  const std::string folder = FolderOf(target.path);
  // Hidden, and short enough for the longest file name a folder takes.
  TemporaryFile temporary(folder + "/." + NameOf(target.path).substr(0, 200) + ".XXXXXX");
  if (!temporary.created) {
    const int error = errno;
    if (exists && RefusedByFolder(error)) return WriteInPlace(target, bytes);
    return Fail(error, target);
  }
  const int fd = temporary.file.fd;

  if (exists && (existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
      fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    return WriteInPlace(target, bytes);
  }
  const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~CurrentUmask();
  // After fchown, which clears the set-user-ID and set-group-ID bits.
  if (fchmod(fd, mode) != 0) return Fail(errno, target);

  if (auto error = WriteAll(fd, bytes, false, target)) return error;
  if (fsync(fd) != 0) return Fail(errno, target);
  if (temporary.file.Close() != 0) return Fail(errno, target);

  if (rename(temporary.name.c_str(), target.path.c_str()) != 0) {
    const int error = errno;
    // A sticky folder (like /tmp) lets us write another user's file but not replace it.
    if (exists && RefusedByFolder(error)) {
      unlink(temporary.name.c_str());
      temporary.created = false;
      return WriteInPlace(target, bytes);
    }
    return Fail(error, target);
  }
  temporary.renamed = true;
  FlushFolder(folder);
  return std::nullopt;
}

}  // namespace editor
