#pragma once
// Names for files that must not collide with anything already in a folder.

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace editor::detail {

// Eight letters and digits: unguessable, so another user cannot plant a file there first.
inline std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[8] = {};
  std::size_t filled = 0;
  while (filled < sizeof random) {
    const ssize_t count = getrandom(random + filled, sizeof random - filled, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  std::string suffix;
  for (unsigned char byte : random) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Short enough to leave room for a suffix within the longest name a folder takes.
inline std::string NamePrefix(const std::string& name) { return name.substr(0, 200); }

}  // namespace editor::detail
