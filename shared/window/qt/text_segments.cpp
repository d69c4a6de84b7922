#include "text_segments.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace win::qt {

namespace {

// The offsets where segments start, ascending, always beginning with 0; the text's end closes
// the last one. Built by one forward pass: the finder's every step moves on, so this ends.
std::vector<int> Starts(const QString& text, QAccessible::TextBoundaryType boundary) {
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
      // One line: a line, a paragraph and the whole text are all of it.
      return starts;
  }
  QTextBoundaryFinder finder(kind, text);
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

// Index of the segment holding offset (0 <= offset < size).
std::size_t IndexOf(const std::vector<int>& starts, int offset) {
  std::size_t index = 0;
  while (index + 1 < starts.size() && starts[index + 1] <= offset) ++index;
  return index;
}

TextSegment Segment(const std::vector<int>& starts, std::size_t index, int size) {
  const int end = index + 1 < starts.size() ? starts[index + 1] : size;
  return {starts[index], end};
}

}  // namespace

TextSegment SegmentAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const int size = static_cast<int>(text.size());
  if (offset < 0 || offset > size) return {-1, -1};
  if (size == 0) return {0, 0};
  if (offset == size) {
    if (boundary == QAccessible::CharBoundary) return {size, size};
    offset = size - 1;
  }
  const std::vector<int> starts = Starts(text, boundary);
  return Segment(starts, IndexOf(starts, offset), size);
}

TextSegment SegmentBefore(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const TextSegment at = SegmentAt(text, offset, boundary);
  if (at.start < 0) return at;
  if (at.start == 0) return {offset, offset};
  const std::vector<int> starts = Starts(text, boundary);
  return Segment(starts, IndexOf(starts, at.start - 1), static_cast<int>(text.size()));
}

TextSegment SegmentAfter(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  const TextSegment at = SegmentAt(text, offset, boundary);
  if (at.start < 0) return at;
  const int size = static_cast<int>(text.size());
  if (at.end >= size) return {offset, offset};
  const std::vector<int> starts = Starts(text, boundary);
  return Segment(starts, IndexOf(starts, at.end), size);
}

}  // namespace win::qt
