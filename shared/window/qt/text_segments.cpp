/*
 * Finds the character, word, sentence or line segment around an offset, asking the source only for
 * the paragraphs the answer touches. SegmentAt gets the paragraph that holds the offset, lists
 * where its segments start with a boundary finder, and takes the last start at or before the
 * offset. SegmentBefore and SegmentAfter call SegmentAt a second time, one unit before the found
 * start or at its end, which may fall in a neighbouring paragraph. The QString overloads wrap the
 * whole string as a single paragraph.
 */
#include "text_segments.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace win::qt {

namespace {

// The offsets where segments start, ascending, always beginning with 0; the text's end closes
// the last one. Built by one forward pass: the finder's every step moves on, so this ends.
std::vector<int> Starts(const QString& text, QAccessible::TextBoundaryType boundary) {
  // Line and paragraph boundaries take the default branch and keep only this 0, so the whole
  // paragraph is one segment.
  std::vector<int> starts{0};
  QTextBoundaryFinder::BoundaryType kind;
  switch (boundary) {
    case QAccessible::CharBoundary:
      kind = QTextBoundaryFinder::Grapheme;
      break;
    case QAccessible::WordBoundary:
      kind = QTextBoundaryFinder::Word;
      break;
    case QAccessible::SentenceBoundary:
      kind = QTextBoundaryFinder::Sentence;
      break;
    default:
      // A paragraph never holds more than one line.
      return starts;
  }
  QTextBoundaryFinder finder(kind, text);
  // The finder gives -1 past the end, and a boundary at the text's size is not pushed. Example
  // with Word on "ab cd": 2 is skipped as no item start, 3 is pushed, 5 ends the loop, giving
  // starts {0, 3}, that is "ab " and "cd".
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
       at = finder.toNextBoundary()) {
    // A word starts at the first letter after a space, so that a word carries the spaces
    // after it and the segments cover the whole text.
    if (kind == QTextBoundaryFinder::Word &&
        !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
      continue;
    }
    starts.push_back(static_cast<int>(at));
  }
  return starts;
}

bool EndsLine(const QString& text) {
  return !text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r');
}

// The closure holds a reference to text, so the source is only good while that string lives; each
// QString overload uses it within one call.
ParagraphSource Whole(const QString& text) {
  return {static_cast<int>(text.size()), [&text](int) { return Paragraph{0, text}; }};
}

}  // namespace

TextSegment SegmentAt(const ParagraphSource& text, int offset,
                      QAccessible::TextBoundaryType boundary) {
  const int size = text.size;
  if (offset < 0 || offset > size) return {-1, -1};
  // Empty text: the range check leaves only offset 0 here.
  if (size == 0) return {0, 0};
  if (boundary == QAccessible::NoBoundary) return {0, size};
  const bool byLine =
      boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary;
  // Example: "ab\n" at offset 3 with LineBoundary gives the empty line {3, 3}; "ab" at offset 2
  // with WordBoundary moves to offset 1 and gives {0, 2}.
  if (offset == size) {
    if (boundary == QAccessible::CharBoundary) return {size, size};
    const Paragraph last = text.at(size - 1);
    if (byLine && EndsLine(last.text)) return {size, size};
    offset = size - 1;
  }
  const Paragraph paragraph = text.at(offset);
  const std::vector<int> starts = Starts(paragraph.text, boundary);
  const int local = offset - paragraph.start;
  std::size_t index = 0;
  while (index + 1 < starts.size() && starts[index + 1] <= local) ++index;
  const int end =
      index + 1 < starts.size() ? starts[index + 1] : static_cast<int>(paragraph.text.size());
  return {paragraph.start + starts[index], paragraph.start + end};
}

TextSegment SegmentBefore(const ParagraphSource& text, int offset,
                          QAccessible::TextBoundaryType boundary) {
  const TextSegment at = SegmentAt(text, offset, boundary);
  if (at.start < 0) return at;
  // The first segment has no predecessor; errors from SegmentAt pass through above.
  if (at.start == 0) return {offset, offset};
  // at.start - 1 is the last unit of the segment before, possibly in the previous paragraph.
  return SegmentAt(text, at.start - 1, boundary);
}

TextSegment SegmentAfter(const ParagraphSource& text, int offset,
                         QAccessible::TextBoundaryType boundary) {
  const TextSegment at = SegmentAt(text, offset, boundary);
  if (at.start < 0) return at;
  if (at.end >= text.size) return {offset, offset};
  // at.end is where the next segment starts.
  return SegmentAt(text, at.end, boundary);
}

TextSegment SegmentAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  return SegmentAt(Whole(text), offset, boundary);
}

TextSegment SegmentBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  return SegmentBefore(Whole(text), offset, boundary);
}

TextSegment SegmentAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  return SegmentAfter(Whole(text), offset, boundary);
}

}  // namespace win::qt
