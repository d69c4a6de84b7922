#pragma once
// What a replaced file must hand on to the file that replaces it besides its owner and mode.

#include <string>

namespace editor::detail {

// Copies the extended attributes of the user namespace and the access ACL of the file at path
// (not following a link) to the open file to, and drops an access ACL that to inherited from
// its folder but the old file did not have. Without the ACL, the old file's mode alone would
// give its named users' rights to its whole group. Returns 0, or the errno of the first
// attribute that could not be copied.
int CopyFileAttributes(const std::string& path, int to);

}  // namespace editor::detail
