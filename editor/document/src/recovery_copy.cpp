#include "recovery_copy.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "errno_error.h"
#include "file_descriptor.h"
#include "file_error.h"
#include "random_name.h"

namespace editor::detail {
namespace {

constexpr const char* kProgramFolder = "Ostivpenmorrow";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

// A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules say.
std::string CacheFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/') {
    return cache;
  }
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.cache";
}

// Creates the missing folders of path, each private to the user.
int MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

// The program's folder, opened; made private to the user if it was not. A folder that is not
// the user's (or is a link) is refused rather than used: the copy must not be readable by others.
int OpenProgramFolder(const std::string& path, FileDescriptor& folder) {
  if (const int error = MakeFolders(path)) return error;
  folder.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder.fd < 0) return errno;
  struct stat status {};
  if (fstat(folder.fd, &status) != 0) return errno;
  if (status.st_uid != geteuid()) return EACCES;
  if ((status.st_mode & 07777) != 0700 && fchmod(folder.fd, 0700) != 0) return errno;
  return 0;
}

int CopyContent(int from, int to, off_t size) {
  off_t offset = 0;
  while (offset < size) {
    const ssize_t count = sendfile(to, from, &offset, static_cast<std::size_t>(size - offset));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The file got shorter meanwhile: what is there is all there is to keep.
    if (count == 0) break;
  }
  return 0;
}

}  // namespace

std::variant<std::string, win::PlatformError> KeepRecoveryCopy(int from, off_t size,
                                                               const std::string& fileName,
                                                               const std::string& shownFile) {
  const std::string base = CacheFolder();
  const std::string folderPath = base + "/" + kProgramFolder;
  const std::string shownFolder =
      folderPath + ", where a recovery copy of " + shownFile + " is kept while it is rewritten";
  if (base.empty()) return ErrorFromErrno(ENOENT, folderPath, shownFolder);
  FileDescriptor folder(-1);
  if (const int error = OpenProgramFolder(folderPath, folder)) {
    return ErrorFromErrno(error, folderPath, shownFolder);
  }

  const std::string prefix = NamePrefix(fileName) + ".";
  std::string name;
  FileDescriptor copy(-1);
  do {
    name = prefix + RandomSuffix();
    copy.fd =
        openat(folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (copy.fd < 0 && errno == EEXIST);
  const std::string path = folderPath + "/" + name;
  const std::string shownCopy = path + ", the recovery copy of " + shownFile;
  if (copy.fd < 0) return ErrorFromErrno(errno, path, shownCopy);

  int error = CopyContent(from, copy.fd, size);
  if (error == 0 && fsync(copy.fd) != 0) error = errno;
  if (error == 0 && copy.Close() != 0) error = errno;
  if (error != 0) {
    unlinkat(folder.fd, name.c_str(), 0);
    return ErrorFromErrno(error, path, shownCopy);
  }
  // Only a power cut could still lose the name; a folder that cannot be flushed is no reason
  // to refuse the save.
  fsync(folder.fd);
  return path;
}

}  // namespace editor::detail
