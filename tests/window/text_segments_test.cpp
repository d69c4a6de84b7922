// The segments a screen reader is given for one line of text: every offset answers, the end of
// the text included, and the segments tile the text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
#include <ostream>

#include "qt/text_segments.h"

namespace win::qt {

void PrintTo(TextSegment segment, std::ostream* out) {
  *out << segment.start << ".." << segment.end;
}

namespace {

using Boundary = QAccessible::TextBoundaryType;

struct SegmentCase {
  const char* text;
  int offset;
  Boundary boundary;
  TextSegment at, before, after;
};

void PrintTo(const SegmentCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" at " << c.offset << " by boundary " << c.boundary;
}

class Segments : public testing::TestWithParam<SegmentCase> {};

TEST_P(Segments, AtBeforeAndAfter) {
  const SegmentCase& c = GetParam();
  const QString text = QString::fromUtf8(c.text);
  EXPECT_EQ(SegmentAt(text, c.offset, c.boundary), c.at);
  EXPECT_EQ(SegmentBefore(text, c.offset, c.boundary), c.before);
  EXPECT_EQ(SegmentAfter(text, c.offset, c.boundary), c.after);
}

// "00 0C 29": words start at 0, 3 and 6 and carry the space after them.
INSTANTIATE_TEST_SUITE_P(
    OneLine, Segments,
    testing::Values(
        SegmentCase{"00 0C 29", 0, QAccessible::WordBoundary, {0, 3}, {0, 0}, {3, 6}},
        SegmentCase{"00 0C 29", 2, QAccessible::WordBoundary, {0, 3}, {2, 2}, {3, 6}},
        SegmentCase{"00 0C 29", 4, QAccessible::WordBoundary, {3, 6}, {0, 3}, {6, 8}},
        // The end of the text: the last word, as a reader asks for the word at the caret.
        SegmentCase{"00 0C 29", 8, QAccessible::WordBoundary, {6, 8}, {3, 6}, {8, 8}},
        SegmentCase{"00 0C 29", 8, QAccessible::CharBoundary, {8, 8}, {7, 8}, {8, 8}},
        SegmentCase{"00 0C 29", 0, QAccessible::CharBoundary, {0, 1}, {0, 0}, {1, 2}},
        SegmentCase{"00 0C 29", 8, QAccessible::LineBoundary, {0, 8}, {8, 8}, {8, 8}},
        SegmentCase{"00 0C 29", 3, QAccessible::NoBoundary, {0, 8}, {3, 3}, {3, 3}},
        SegmentCase{"  ab", 0, QAccessible::WordBoundary, {0, 2}, {0, 0}, {2, 4}},
        SegmentCase{"Hi. Yo.", 7, QAccessible::SentenceBoundary, {4, 7}, {0, 4}, {7, 7}},
        // A surrogate pair is one character.
        SegmentCase{"a\xF0\x9F\x98\x80", 1, QAccessible::CharBoundary, {1, 3}, {0, 1}, {1, 1}},
        SegmentCase{"", 0, QAccessible::WordBoundary, {0, 0}, {0, 0}, {0, 0}},
        SegmentCase{"ab", 3, QAccessible::WordBoundary, {-1, -1}, {-1, -1}, {-1, -1}},
        SegmentCase{"ab", -1, QAccessible::CharBoundary, {-1, -1}, {-1, -1}, {-1, -1}}));

TEST(Segments, TileTheTextAtEveryBoundary) {
  const QString text = QStringLiteral("Windows XP 5.1 build 2600 (Service Pack 1). Done");
  for (Boundary boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                            QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
    int next = 0;
    while (next < text.size()) {
      const TextSegment at = SegmentAt(text, next, boundary);
      ASSERT_EQ(at.start, next) << "boundary " << boundary;
      ASSERT_GT(at.end, at.start) << "boundary " << boundary;
      next = at.end;
    }
    EXPECT_EQ(next, text.size());
  }
}

}  // namespace
}  // namespace win::qt
