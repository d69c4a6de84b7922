#pragma once
// Where the text units a screen reader reads by begin and end, over the engine's text: the
// character as the caret steps over it (a CR LF pair and a surrogate pair are one), the word
// as Ctrl+Right goes, the line with its line break (lines run on, so a line is a paragraph
// too), and the whole text, which is also the one run of formatting and the one page.
// Procedures over offsets that read only the units around them, whatever the document's size.

#include <cstddef>
#include <optional>

#include "text/text_buffer.h"

namespace win::win32 {

enum class TextUnitKind { Character, Word, Line, Document };

// The unit that holds the offset; at the end of the text, the last word or line, and no
// character (an empty range there).
text::Range EnclosingUnit(const text::TextBuffer& buffer, TextUnitKind unit, std::size_t offset);
// The first unit start after the offset (the end of the text counts as one), or nothing at
// the end.
std::optional<std::size_t> NextUnitStart(const text::TextBuffer& buffer, TextUnitKind unit,
                                         std::size_t offset);
// The last unit start before the offset, or nothing at the start.
std::optional<std::size_t> PreviousUnitStart(const text::TextBuffer& buffer, TextUnitKind unit,
                                             std::size_t offset);

}  // namespace win::win32
