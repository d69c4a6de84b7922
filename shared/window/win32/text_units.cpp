/*
 * Finds where character, word, line and whole-text units begin and end around an offset into a
 * text buffer, building on the caret-stop and word-start procedures of the text view.
 * EnclosingUnit gives the unit that holds an offset, while NextUnitStart and PreviousUnitStart
 * step from one unit boundary to the next. A Document unit is always the whole text.
 */
#include "text_units.h"

#include <algorithm>

#include "text_view/caret_moves.h"

namespace win::win32 {

namespace {

// The start of the following line, or the text's length for the last line, so a line's range takes
// in its line break.
std::size_t LineAfter(const text::TextBuffer& buffer, std::size_t line) {
  return line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : buffer.Length();
}

// An offset is a word start when stepping back a word and forward again lands on it; offset 0
// always counts as one.
bool IsWordStart(const text::TextBuffer& buffer, std::size_t offset) {
  return offset == 0 || text_view::NextWordStart(
                            buffer, text_view::PreviousWordStart(buffer, offset)) == offset;
}

}  // namespace

text::Range EnclosingUnit(const text::TextBuffer& buffer, TextUnitKind unit, std::size_t offset) {
  const std::size_t length = buffer.Length();
  // Clamped to the length, then snapped to a caret stop before any unit is looked up.
  offset = text_view::SnapToStop(buffer, std::min(offset, length));
  switch (unit) {
    case TextUnitKind::Character: {
      if (offset >= length) return {length, 0};
      return {offset, text_view::NextStop(buffer, offset) - offset};
    }
    case TextUnitKind::Word: {
      if (length == 0) return {0, 0};
      // At the end, or inside a word, the word is the one starting before the offset.
      const bool starts = offset < length && IsWordStart(buffer, offset);
      const std::size_t start = starts ? offset : text_view::PreviousWordStart(buffer, offset);
      return {start, text_view::NextWordStart(buffer, start) - start};
    }
    case TextUnitKind::Line: {
      const std::size_t line = buffer.Position(offset).line;
      const std::size_t start = buffer.LineStart(line);
      return {start, LineAfter(buffer, line) - start};
    }
    case TextUnitKind::Document:
      break;
  }
  return {0, length};
}

std::optional<std::size_t> NextUnitStart(const text::TextBuffer& buffer, TextUnitKind unit,
                                         std::size_t offset) {
  const std::size_t length = buffer.Length();
  if (offset >= length) return std::nullopt;
  switch (unit) {
    case TextUnitKind::Character:
      return text_view::NextStop(buffer, offset);
    case TextUnitKind::Word:
      return text_view::NextWordStart(buffer, offset);
    case TextUnitKind::Line:
      return LineAfter(buffer, buffer.Position(offset).line);
    case TextUnitKind::Document:
      break;
  }
  return length;
}

std::optional<std::size_t> PreviousUnitStart(const text::TextBuffer& buffer, TextUnitKind unit,
                                             std::size_t offset) {
  // An offset past the end steps back from the end.
  offset = std::min(offset, buffer.Length());
  if (offset == 0) return std::nullopt;
  switch (unit) {
    case TextUnitKind::Character:
      return text_view::PreviousStop(buffer, offset);
    case TextUnitKind::Word:
      return text_view::PreviousWordStart(buffer, offset);
    case TextUnitKind::Line: {
      const std::size_t line = buffer.Position(offset).line;
      const std::size_t start = buffer.LineStart(line);
      // Inside a line its own start is the previous start; at a line's start, the line above's
      // start is taken.
      if (start < offset) return start;
      return buffer.LineStart(line - 1);
    }
    case TextUnitKind::Document:
      break;
  }
  return 0;
}

}  // namespace win::win32
