#pragma once
// Which file a save writes: the path the user chose with its symbolic links followed, as far as
// an ordinary open by the user would follow them.

#include <sys/stat.h>

#include <string>
#include <variant>

#include "window/platform_error.h"

namespace editor::detail {

struct SaveTarget {
  std::string folder;  // no symbolic link in it when it was examined
  std::string name;    // within folder; not a symbolic link when examined
  std::string path;    // folder/name
  std::string shown;   // how messages name the file: by the link the user chose as well, if any
  struct stat folderStatus {};
  bool exists = false;
  struct stat status {};  // lstat of path, when it exists
};

// Follows every symbolic link in path by hand, so that a dangling link names the file to
// create. A link that another user made in a sticky, world-writable folder (such as /tmp) is
// not followed unless that user also owns the folder: the save fails with "Permission denied",
// whether or not the kernel's own protection (fs.protected_symlinks) is switched on.
std::variant<SaveTarget, win::PlatformError> ResolveSaveTarget(const std::string& path);

bool SameFile(const struct stat& a, const struct stat& b);

}  // namespace editor::detail
