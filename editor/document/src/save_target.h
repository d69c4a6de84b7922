#pragma once
// Which file a save writes or an open reads: the path the user chose with its symbolic links
// followed, as far as links that nobody else could have planted lead.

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
// create. Open resolves its path here too. A link in a folder that is not the user's own is
// followed only when it belongs to the user or to root: otherwise the save or open fails with
// "Permission denied", whatever the kernel's own protection (fs.protected_symlinks) allows.
std::variant<SaveTarget, win::PlatformError> ResolveSaveTarget(const std::string& path);

bool SameFile(const struct stat& a, const struct stat& b);

}  // namespace editor::detail
