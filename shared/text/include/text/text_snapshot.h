#pragma once
// The text of a TextBuffer as it was at one moment, for reading on another thread (a save or a
// print in the background) while the buffer goes on being shown and edited. Taking one costs a
// copy of the list of pieces, not of the text: it shares the buffers the pieces point into,
// whose bytes never move or change once written. It stays valid after the TextBuffer is gone.
//
// A snapshot never changes, and each read-out decodes into memory of its own, so any number of
// threads may read one (or copies of it, which share it) at once.

#include <cstddef>
#include <memory>
#include <string>

#include "text/text_range.h"

namespace text {

class TextSnapshot {
 public:
  // An empty text.
  TextSnapshot();

  std::size_t Length() const;
  // A range reaching past the end is cut at Length().
  bool Read(Range range, const ChunkVisitor& visitor) const;
  bool ReadAll(const ChunkVisitor& visitor) const;
  std::u16string Text() const;

  struct State;
  explicit TextSnapshot(std::shared_ptr<const State> state);

 private:
  std::shared_ptr<const State> state_;
};

}  // namespace text
