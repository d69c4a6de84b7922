// Caret stops, word moves and line-break counting over the engine's text, without a widget.

#include "text_view/caret_moves.h"

#include <gtest/gtest.h>

#include <string>

namespace win::text_view {
namespace {

// "ab" CR LF, a surrogate pair, "c" CR, "d" LF
const std::u16string kMixed = u"ab\r\n\U0001F600c\rd\n";

TEST(CaretStops, NeverSplitCrLfOrSurrogatePair) {
  const text::TextBuffer buffer(kMixed);
  struct Case {
    std::size_t from, next, previous, snapped;
  };
  const Case cases[] = {
      {0, 1, 0, 0}, {2, 4, 1, 2}, {3, 4, 2, 2},  // between CR and LF snaps back
      {4, 6, 2, 4}, {5, 6, 4, 4},                // inside the pair snaps back
      {6, 7, 4, 6}, {7, 8, 6, 7}, {10, 10, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(NextStop(buffer, c.from), c.next);
    EXPECT_EQ(PreviousStop(buffer, c.from), c.previous);
    EXPECT_EQ(SnapToStop(buffer, c.from), c.snapped);
  }
}

TEST(WordMoves, StopAtWordStartsAndLineBreaks) {
  const text::TextBuffer buffer(u"one two, three\r\n  four");
  struct Case {
    std::size_t from, next, previous;
  };
  const Case cases[] = {
      {0, 4, 0},     // over "one " to "two"
      {4, 7, 0},     // "two" then the comma is a word of its own
      {7, 9, 4},     // ", " to "three"
      {9, 14, 7},    // "three" stops before the line break
      {14, 16, 9},   // the break is one step
      {16, 18, 14},  // leading spaces are skipped to "four"; back over the break lands before it
      {18, 22, 16},  // back from "four" stops at its line's start
      {22, 22, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(NextWordStart(buffer, c.from), c.next);
    EXPECT_EQ(PreviousWordStart(buffer, c.from), c.previous);
  }
}

TEST(WordMoves, WordUnderDoubleClick) {
  const text::TextBuffer buffer(u"say h\u00E9llo, \U0001F600x\r\nend");
  struct Case {
    std::size_t at;
    text::Range word;
  };
  const Case cases[] = {
      {0, {0, 3}},   {2, {0, 3}},   {3, {3, 1}},  // the space alone
      {5, {4, 5}},   {9, {9, 1}},                 // the comma
      {11, {11, 3}}, {12, {11, 3}},               // a pair and the letter after it
      {14, {11, 3}},                              // past the line's text: the word before
      {16, {16, 3}}, {19, {16, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(WordAt(buffer, c.at), c.word);
  }
}

TEST(LineBreakCounts, NeighbouringRangesAddUpWhereverThePairIsCut) {
  const std::u16string text = u"a\r\nb\rc\nd\r\r\ne\n\r";
  const text::TextBuffer buffer(text);
  const LineBreakCounts whole = CountLineBreaks(buffer, {0, text.size()});
  EXPECT_EQ(whole, (LineBreakCounts{2, 3, 2}));
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(CountLineBreaks(buffer, {0, cut}) + CountLineBreaks(buffer, {cut, text.size() - cut}),
              whole);
  }
}

TEST(LineBreakCounts, MostFrequentStyleWithCrLfOnTies) {
  struct Case {
    LineBreakCounts counts;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, u"\r\n"}, {{1, 0, 2}, u"\n"}, {{0, 3, 1}, u"\r"},
      {{2, 2, 2}, u"\r\n"}, {{0, 2, 2}, u"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MostFrequentBreak(c.counts), c.expected);
}

// Only an edit that leaves every other line as it was may be laid out again within its line: not
// one that makes a CR and an LF meet or part at its edges, though it stays on one line and
// types no break.
TEST(DocumentBreak, AnEditIsWithinItsLineOnlyWhenNoLineIsLostOrGained) {
  struct Case {
    const char* name;
    std::u16string text;
    text::Range range;
    std::u16string_view typed;
    bool withinLine;
  };
  const Case cases[] = {
      {"a letter typed", u"ab\r\ncd", {1, 0}, u"x", true},
      {"a letter deleted", u"ab\r\ncd", {4, 1}, u"", true},
      {"a break typed", u"ab\r\ncd", {1, 0}, u"\n", false},
      {"a break deleted", u"ab\r\ncd", {2, 2}, u"", false},
      {"CR and LF made to meet", u"a\rx\nb", {2, 1}, u"", false},
      {"CR and LF parted", u"a\r\nb", {2, 0}, u"x", false},
      {"a letter typed after a lone CR", u"a\rx\nb", {2, 0}, u"y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool counted : {false, true}) {
      text::TextBuffer buffer(c.text);
      DocumentBreak documentBreak;
      if (counted) documentBreak.Of(buffer);
      const ViewEdit edit = documentBreak.Replace(buffer, c.range, c.typed, text::EditKind::Typing);
      EXPECT_EQ(edit.withinLine, c.withinLine) << (counted ? "with the counts kept" : "");
    }
  }
}

}  // namespace
}  // namespace win::text_view
