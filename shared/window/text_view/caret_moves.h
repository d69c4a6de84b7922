#pragma once
// Where the caret may stand and where it goes by character, by word and by line break, over the
// engine's text. Plain procedures without Qt, so that any window layer's view can share them.

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/text_buffer.h"

namespace win::text_view {

// The caret never stands between the CR and LF of a pair, nor between the halves of a
// surrogate pair: either would let one key split what shows as one character.
std::size_t SnapToStop(const text::TextBuffer& buffer, std::size_t offset);
std::size_t NextStop(const text::TextBuffer& buffer, std::size_t offset);
std::size_t PreviousStop(const text::TextBuffer& buffer, std::size_t offset);

// Ctrl+Right and Ctrl+Left: to the start of the next or previous word; a line break is a stop
// of its own, so the caret never jumps over a line in one key.
std::size_t NextWordStart(const text::TextBuffer& buffer, std::size_t offset);
std::size_t PreviousWordStart(const text::TextBuffer& buffer, std::size_t offset);
// The word (or run of spaces, or of punctuation) a double-click at the offset selects.
text::Range WordAt(const text::TextBuffer& buffer, std::size_t offset);

struct LineBreakCounts {
  std::size_t crlf = 0;
  std::size_t cr = 0;
  std::size_t lf = 0;
  friend bool operator==(const LineBreakCounts&, const LineBreakCounts&) = default;
};
// The breaks whose first code unit lies in the range; the units on either side decide whether
// a CR and an LF at its edges form a pair, so counts of neighbouring ranges add up.
LineBreakCounts CountLineBreaks(const text::TextBuffer& buffer, text::Range range);
LineBreakCounts operator+(LineBreakCounts a, const LineBreakCounts& b);
LineBreakCounts operator-(LineBreakCounts a, const LineBreakCounts& b);
// The break Enter inserts: the document's most frequent, CR LF when it has none or on a tie.
std::u16string_view MostFrequentBreak(const LineBreakCounts& counts);

// The range held within the text, as a view's edits take it.
text::Range WithinText(const text::TextBuffer& buffer, text::Range range);

// What a view needs to know of an edit it made.
struct ViewEdit {
  text::Range placed;   // where the new text lies
  text::LineColumn at;  // where the edit began
  // Every line but at.line is as it was, so only that line's layout, from at.column on, is
  // out of date.
  bool withinLine = false;
};

// A view's document break: counted over the whole text the first time Enter asks, then kept up
// to date by each edit from the units around it, so Enter never counts a large document again.
class DocumentBreak {
 public:
  std::u16string_view Of(const text::TextBuffer& buffer);
  // Replaces as TextBuffer::Replace does (range within the text), keeping the counts.
  ViewEdit Replace(text::TextBuffer& buffer, text::Range range, std::u16string_view text,
                   text::EditKind kind);
  // After a change the counts cannot follow (a new text, an undo).
  void Forget() { counts_.reset(); }

 private:
  std::optional<LineBreakCounts> counts_;
};

}  // namespace win::text_view
