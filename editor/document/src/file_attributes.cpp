/*
 * Hands a replaced file's user extended attributes and access ACL to its replacement's open
 * descriptor. Each name list and value is read by asking its size first and then reading it, and
 * the size is asked again when the data grew in between.
 */
#include "file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace editor::detail {
namespace {

constexpr std::string_view kAccessAcl = "system.posix_acl_access";

// A prefix test: "user.comment" is copied, "security.selinux" is not.
bool Copied(std::string_view name) { return name.rfind("user.", 0) == 0 || name == kAccessAcl; }

bool Unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// The list or value as it is now: it may grow between asking its size and reading it.
template <typename Read>
int ReadSized(std::vector<char>& buffer, Read read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return errno;
    buffer.resize(static_cast<std::size_t>(size));
    if (size == 0) return 0;
    const ssize_t got = read(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return 0;
    }
    // ERANGE means the data outgrew the buffer after its size was asked; any other failure is
    // returned.
    if (errno != ERANGE) return errno;
  }
}

}  // namespace

int CopyFileAttributes(const std::string& path, int to) {
  std::vector<char> names;
  if (const int error = ReadSized(names, [&](char* data, std::size_t size) {
        return llistxattr(path.c_str(), data, size);
      })) {
    // A file system without extended attributes leaves nothing to copy, which counts as success.
    return Unsupported(error) ? 0 : error;
  }
  bool hadAcl = false;
  std::vector<char> value;
  for (std::size_t start = 0; start < names.size();) {
    // Names lie one after another, each ending in NUL; the string stops at the NUL and start moves
    // past it.
    const std::string name(names.data() + start);
    start += name.size() + 1;
    if (!Copied(name)) continue;
    if (const int error = ReadSized(value, [&](char* data, std::size_t size) {
          return lgetxattr(path.c_str(), name.c_str(), data, size);
        })) {
      if (error == ENODATA) continue;  // removed since the list was read
      return error;
    }
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
    if (name == kAccessAcl) hadAcl = true;
  }
  if (!hadAcl && fremovexattr(to, kAccessAcl.data()) != 0 && errno != ENODATA &&
      !Unsupported(errno)) {
    return errno;
  }
  return 0;
}

}  // namespace editor::detail
