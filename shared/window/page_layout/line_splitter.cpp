#include "line_splitter.h"

#include <utility>

namespace win::printing {

LineSplitter::LineSplitter(LineSink sink) : sink_(std::move(sink)) {}

bool LineSplitter::Append(std::u16string_view stretch) {
  std::size_t start = 0;
  if (afterCr_ && !stretch.empty()) {
    if (stretch.front() == u'\n') start = 1;
    afterCr_ = false;
  }
  for (std::size_t i = start; i < stretch.size(); ++i) {
    const char16_t c = stretch[i];
    if (c != u'\r' && c != u'\n') continue;
    if (!Emit(stretch.substr(start, i - start))) return false;
    if (c == u'\r') {
      if (i + 1 == stretch.size()) {
        afterCr_ = true;
      } else if (stretch[i + 1] == u'\n') {
        ++i;
      }
    }
    start = i + 1;
  }
  started_.append(stretch.substr(start));
  return true;
}

bool LineSplitter::Finish() {
  afterCr_ = false;
  return Emit({});
}

bool LineSplitter::Emit(std::u16string_view end) {
  // A line that lies within one stretch goes on without a copy.
  if (started_.empty()) return sink_(end);
  started_.append(end);
  const bool going = sink_(started_);
  // Keeps its capacity: the next long line needs no new memory.
  started_.clear();
  return going;
}

}  // namespace win::printing
