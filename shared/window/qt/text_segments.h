#pragma once
// Where characters, words, sentences and lines begin and end in a text, as screen readers ask
// for them (the text at, before and after an offset). A long text is read one paragraph at a
// time, so that no answer costs more than the paragraphs it touches.

#include <QAccessible>
#include <QString>
#include <functional>

namespace win::qt {

struct TextSegment {
  int start = 0;
  int end = 0;  // one past the last code unit; start == end for no text
  friend bool operator==(const TextSegment&, const TextSegment&) = default;
};

// A stretch of the text that no segment crosses: a line with its line break, or a piece of a
// line too long to read whole.
struct Paragraph {
  int start = 0;
  QString text;
};

struct ParagraphSource {
  int size = 0;  // of the whole text
  // The paragraph that holds offset (0 <= offset < size).
  std::function<Paragraph(int offset)> at;
};

// The segment that holds offset. At the end of the text a character is empty, a line is empty
// after a final line break, and every other boundary gives the last segment, as a reader asks
// for the word or line at the caret there. Offsets outside 0..size give {-1, -1}; NoBoundary
// is the whole text.
TextSegment SegmentAt(const ParagraphSource& text, int offset,
                      QAccessible::TextBoundaryType boundary);
// The segment before or after the one SegmentAt gives; {offset, offset} when there is none.
TextSegment SegmentBefore(const ParagraphSource& text, int offset,
                          QAccessible::TextBoundaryType boundary);
TextSegment SegmentAfter(const ParagraphSource& text, int offset,
                         QAccessible::TextBoundaryType boundary);

// The same for a text short enough to read whole, as one paragraph.
TextSegment SegmentAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TextSegment SegmentBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
TextSegment SegmentAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

}  // namespace win::qt
