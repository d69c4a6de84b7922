#include "recovery_copy.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "document/recovery_copies.h"
#include "errno_error.h"
#include "file_descriptor.h"
#include "file_error.h"
#include "random_name.h"

namespace editor::detail {
namespace {

constexpr const char* kProgramFolder = "Ostivpenmorrow";
// Beside each copy, a note naming its file: under the first name until a start of the program
// has mentioned the copy, under the second after.
constexpr std::string_view kNotMentioned = ".file";
constexpr std::string_view kMentioned = ".file-mentioned";

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
}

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

int WriteNote(int folder, const std::string& name, std::string_view text) {
  FileDescriptor note(
      openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (note.fd < 0) return errno;
  while (!text.empty()) {
    const ssize_t count = write(note.fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 ? errno : EIO;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  if (fsync(note.fd) != 0) return errno;
  return note.Close() != 0 ? errno : 0;
}

std::string ReadNote(int folder, const std::string& name) {
  FileDescriptor note(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (note.fd < 0) return {};
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = read(note.fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

}  // namespace

void DropRecoveryCopy(const std::string& copy) {
  unlink(copy.c_str());
  unlink((copy + std::string(kNotMentioned)).c_str());
  // A start of the program while the save ran may have mentioned it already.
  unlink((copy + std::string(kMentioned)).c_str());
}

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

  const std::string noteName = name + std::string(kNotMentioned);
  int error = WriteNote(folder.fd, noteName, shownFile);
  if (error == 0) error = CopyContent(from, copy.fd, size);
  if (error == 0 && fsync(copy.fd) != 0) error = errno;
  if (error == 0 && copy.Close() != 0) error = errno;
  if (error != 0) {
    unlinkat(folder.fd, name.c_str(), 0);
    unlinkat(folder.fd, noteName.c_str(), 0);
    return ErrorFromErrno(error, path, shownCopy);
  }
  // Only a power cut could still lose the name; a folder that cannot be flushed is no reason
  // to refuse the save.
  fsync(folder.fd);
  return path;
}

}  // namespace editor::detail

namespace editor {

std::vector<RecoveryCopy> TakeRecoveryCopiesToMention() {
  const std::string base = detail::CacheFolder();
  if (base.empty()) return {};
  const std::string folderPath = base + "/" + detail::kProgramFolder;
  // Only a folder that is the user's own, as the copies were made in; none at all is usual.
  detail::FileDescriptor folder(
      open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (folder.fd < 0 || fstat(folder.fd, &status) != 0 || status.st_uid != geteuid()) return {};

  std::vector<std::string> names;
  if (DIR* listing = fdopendir(dup(folder.fd))) {
    while (const dirent* entry = readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      names.emplace_back(name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  const auto listed = [&names](const std::string& name) {
    return std::binary_search(names.begin(), names.end(), name);
  };

  std::vector<RecoveryCopy> copies;
  for (const std::string& name : names) {
    const bool isNote =
        detail::EndsWith(name, detail::kNotMentioned) || detail::EndsWith(name, detail::kMentioned);
    if (isNote) {
      // The note of a copy that is gone (removed by hand, or by its save just now).
      if (!listed(name.substr(0, name.rfind('.')))) unlinkat(folder.fd, name.c_str(), 0);
      continue;
    }
    const std::string mentioned = name + std::string(detail::kMentioned);
    if (listed(mentioned)) continue;
    const std::string note = name + std::string(detail::kNotMentioned);
    RecoveryCopy copy{folderPath + "/" + name, {}};
    if (listed(note)) {
      copy.file = detail::ReadNote(folder.fd, note);
      if (renameat(folder.fd, note.c_str(), folder.fd, mentioned.c_str()) != 0) continue;
    } else {
      // Made before its note could be written: known by the name of its file alone.
      copy.file = name.substr(0, name.rfind('.'));
      if (detail::WriteNote(folder.fd, mentioned, copy.file) != 0) continue;
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace editor
