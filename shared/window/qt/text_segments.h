#pragma once
// Where characters, words, sentences and lines begin and end in one line of text, as screen
// readers ask for them (the text at, before and after an offset).

#include <QAccessible>
#include <QString>

namespace win::qt {

struct TextSegment {
  int start = 0;
  int end = 0;  // one past the last code unit; start == end for no text
  friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

// The segment that holds offset. At the end of the text a character is empty and every other
// boundary gives the last segment, as a reader asks for the word or line at the caret there.
// Offsets outside 0..size give {-1, -1}.
TextSegment SegmentAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
// The segment before or after the one SegmentAt gives; {offset, offset} when there is none.
TextSegment SegmentBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TextSegment SegmentAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

}  // namespace win::qt
