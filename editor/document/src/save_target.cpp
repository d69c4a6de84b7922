#include "save_target.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "document/document_file.h"
#include "errno_error.h"
#include "file_error.h"

namespace editor::detail {
namespace {

// Like the kernel's own limit on symbolic links in one path.
constexpr int kMaxLinkHops = 40;

// Components go on a stack, the next one last, so that a link's target can be pushed in front
// of what remains of the path.
void PushComponents(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  pending.insert(pending.end(), components.rbegin(), components.rend());
}

// The kernel's rule (fs.protected_symlinks), applied whether or not it is switched on: in a
// sticky, world-writable folder only links of the follower or of the folder's owner are
// followed. Stricter still, as the kernel lets a folder's owner plant links: in a folder that is
// not the user's own, only links of the user or of root are followed. So nobody who may make
// links in a folder can send the user's read or write to a file of their choosing.
bool MayFollow(const struct stat& folder, const struct stat& link) {
  const uid_t user = geteuid();
  const mode_t shared = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & shared) == shared && link.st_uid != user && link.st_uid != folder.st_uid) {
    return false;
  }
  return folder.st_uid == user || link.st_uid == user || link.st_uid == 0;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Parent(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

}  // namespace

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::variant<SaveTarget, win::PlatformError> ResolveSaveTarget(const std::string& path) {
  std::string folder = "/";
  if (path.front() != '/') {
    std::string current(PATH_MAX, '\0');
    if (getcwd(current.data(), current.size()) == nullptr) return ErrorFromErrno(errno, path);
    folder = current.c_str();
  }
  struct stat folderStatus {};
  if (stat(folder.c_str(), &folderStatus) != 0) return ErrorFromErrno(errno, path);

  std::vector<std::string> pending;
  PushComponents(pending, path);
  bool followedLink = false;
  int hops = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == "." || name == "..") {
      if (name == "..") folder = Parent(folder);
      if (stat(folder.c_str(), &folderStatus) != 0) return ErrorFromErrno(errno, path);
      continue;
    }
    const std::string candidate = Joined(folder, name);
    struct stat status {};
    if (lstat(candidate.c_str(), &status) != 0) {
      const int error = errno;
      if (error != ENOENT || !pending.empty()) return ErrorFromErrno(error, path);
      SaveTarget target{folder, name, candidate, {}, folderStatus, false, {}};
      target.shown = followedLink ? candidate + ", named by the link " + path : path;
      return target;
    }
    if (S_ISLNK(status.st_mode)) {
      if (++hops > kMaxLinkHops) return ErrorFromErrno(ELOOP, path);
      if (!MayFollow(folderStatus, status)) {
        // Only a shared folder can be the user's own and still refuse a link.
        const bool ownFolder = folderStatus.st_uid == geteuid();
        return FileError(kErrorPermissionDenied, SystemReason(EACCES),
                         candidate + ", a symbolic link that another user made in " +
                             (ownFolder ? "a folder of yours that others may write to"
                                        : "a folder not yours"));
      }
      std::string link(PATH_MAX, '\0');
      const ssize_t length = readlink(candidate.c_str(), link.data(), link.size());
      if (length < 0) return ErrorFromErrno(errno, path);
      link.resize(static_cast<std::size_t>(length));
      if (link.empty()) return ErrorFromErrno(ENOENT, path);
      if (link.front() == '/') {
        folder = "/";
        if (stat(folder.c_str(), &folderStatus) != 0) return ErrorFromErrno(errno, path);
      }
      PushComponents(pending, link);
      followedLink = true;
      continue;
    }
    if (pending.empty()) {
      SaveTarget target{folder, name, candidate, {}, folderStatus, true, status};
      target.shown = followedLink ? candidate + ", named by the link " + path : path;
      return target;
    }
    if (!S_ISDIR(status.st_mode)) return ErrorFromErrno(ENOTDIR, path);
    folder = candidate;
    folderStatus = status;
  }
  // The path ends in "." or "..".
  return NotRegularFileError(S_IFDIR, path);
}

}  // namespace editor::detail
