#pragma once
// The buffer both systems read a document into: sized from what the file reports, grown when
// the file reports less than it holds, and never beyond what a document may be.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "document/document_file.h"
#include "file_error.h"
#include "window/platform_error.h"

namespace editor::detail {

// readSome(char* into, std::size_t room) reads at most room bytes and returns how many it read
// (0 at the end) or the error that stopped it.
template <typename ReadSome>
std::variant<std::string, win::PlatformError> ReadToEnd(std::uint64_t reportedSize,
                                                        std::string_view path,
                                                        ReadSome&& readSome) {
  if (reportedSize > kMaxDocumentFileBytes) return OutOfMemoryError(path);
  try {
    // One byte beyond the size, so the read that finds the end needs no bigger buffer; files
    // that report no size (those of /proc) or grow while we read make the buffer grow.
    std::string bytes(static_cast<std::size_t>(reportedSize) + 1, '\0');
    std::size_t used = 0;
    while (true) {
      if (used == bytes.size()) {
        if (used > kMaxDocumentFileBytes) return OutOfMemoryError(path);
        bytes.resize(std::min(std::max<std::size_t>(used * 2, 65536), kMaxDocumentFileBytes + 1));
      }
      std::variant<std::size_t, win::PlatformError> count =
          readSome(bytes.data() + used, bytes.size() - used);
      if (auto* error = std::get_if<win::PlatformError>(&count)) return std::move(*error);
      if (std::get<std::size_t>(count) == 0) break;
      used += std::get<std::size_t>(count);
    }
    if (used > kMaxDocumentFileBytes) return OutOfMemoryError(path);
    bytes.resize(used);
    return bytes;
  } catch (const std::bad_alloc&) {
    return OutOfMemoryError(path);
  }
}

}  // namespace editor::detail
