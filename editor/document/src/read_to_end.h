#pragma once
// The buffer both systems read a document into: sized from what the file reports, and grown
// when the file reports less than it holds. It becomes the text engine's buffer as it is, so
// there is no limit but the memory: a file that does not fit fails with the out-of-memory error.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "file_error.h"
#include "window/platform_error.h"

namespace editor::detail {

// readSome(char* into, std::size_t room) reads at most room bytes and returns how many it read
// (0 at the end) or the error that stopped it.
template <typename ReadSome>
std::variant<std::string, win::PlatformError> ReadToEnd(std::uint64_t reportedSize,
                                                        std::string_view path,
                                                        ReadSome&& readSome) {
  if (reportedSize >= std::numeric_limits<std::size_t>::max()) return OutOfMemoryError(path);
  try {
    // One byte beyond the size, so the read that finds the end needs no bigger buffer; files
    // that report no size (those of /proc) or grow while we read make the buffer grow.
    std::string bytes(static_cast<std::size_t>(reportedSize) + 1, '\0');
    std::size_t used = 0;
    while (true) {
      if (used == bytes.size()) bytes.resize(std::max<std::size_t>(used * 2, 65536));
      std::variant<std::size_t, win::PlatformError> count =
          readSome(bytes.data() + used, bytes.size() - used);
      if (auto* error = std::get_if<win::PlatformError>(&count)) return std::move(*error);
      if (std::get<std::size_t>(count) == 0) break;
      used += std::get<std::size_t>(count);
    }
    bytes.resize(used);
    return bytes;
  } catch (const std::bad_alloc&) {
    return OutOfMemoryError(path);
  } catch (const std::length_error&) {
    // Larger than a string may be at all (a 32-bit build's address space).
    return OutOfMemoryError(path);
  }
}

}  // namespace editor::detail
