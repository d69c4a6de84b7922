#pragma once
// What the engine and its snapshots share: ranges of code units and the chunked read-out.

#include <cstddef>
#include <functional>
#include <string_view>

namespace text {

struct Range {
  std::size_t start = 0;
  std::size_t length = 0;
  std::size_t End() const { return start + length; }
  friend bool operator==(const Range&, const Range&) = default;
};

// Called with consecutive stretches of the text; returning false stops the read-out (for
// instance after a failed write). A view into the reader's scratch space, valid during the call.
using ChunkVisitor = std::function<bool(std::u16string_view chunk)>;

}  // namespace text
