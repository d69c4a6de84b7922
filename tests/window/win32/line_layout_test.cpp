// A line laid out by the platform's shaper: where the caret stands in text of both directions
// and in characters of several code points, which x hits which offset, and the placeholders
// that never reorder a line.
#include "win32/line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win::text_view::Direction;
using win::win32::Edge;
using win::win32::LayoutOptions;
using win::win32::ShapingFonts;
using win::win32::UniscribeLine;

constexpr int kPlaceholderWidth = 17;

struct LineLayoutTest : testing::Test {
  HDC dc = CreateCompatibleDC(nullptr);
  ShapingFonts fonts;

  LineLayoutTest() { fonts.SetPrimary(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }
  ~LineLayoutTest() override { DeleteDC(dc); }

  UniscribeLine Lay(std::u16string_view text, const win::text_view::PreEditPlace* preEdit = nullptr) {
    LayoutOptions options;
    options.direction = win::win32::FirstStrongDirection(text);
    options.tabStop = 40;
    options.placeholderWidth = [](char32_t) { return kPlaceholderWidth; };
    return UniscribeLine(fonts, dc, text, options, preEdit);
  }

  static std::vector<std::size_t> Stops(const UniscribeLine& layout) {
    std::vector<std::size_t> stops;
    for (std::size_t at = 0;; at = layout.NextCursor(at)) {
      stops.push_back(at);
      if (at == layout.RawLength()) break;
    }
    return stops;
  }
};

TEST_F(LineLayoutTest, RightToLeftRunsStandInVisualOrder) {
  // "abc " 0-4, Hebrew 4-8, " 123 def" 8-16.
  const UniscribeLine line = Lay(u"abc \u05E9\u05DC\u05D5\u05DD 123 def");
  EXPECT_EQ(line.XOf(4).direction, Direction::RightToLeft) << "the caret before shin belongs to its run";
  // Within the Hebrew word the caret runs right to left, and the word sits between the Latin.
  const int shin = line.RawX(4, Edge::Leading);
  const int finalMem = line.RawX(7, Edge::Leading);
  EXPECT_GT(shin, finalMem);
  EXPECT_LT(line.RawX(4, Edge::Trailing), finalMem) << "after the space: the word's left end";
  // Digits after a right-to-left word take its direction (and the space between them too):
  // they stand to its left, the whole reading "abc 123 <word> def".
  EXPECT_LT(line.RawX(9, Edge::Leading), line.RawX(7, Edge::Leading));
  EXPECT_GT(line.RawX(13, Edge::Leading), shin) << "def follows on the right";
  EXPECT_EQ(line.RawX(16, Edge::Trailing), line.Width());
  // A click on the right half of shin puts the caret before it (its right edge), on the left
  // half after it.
  EXPECT_EQ(line.PositionAt(shin - 1), 4u);
  EXPECT_EQ(line.PositionAt(line.RawX(5, Edge::Leading) + 1), 5u);
  // Highlighting "של" covers the word's right part, not the digits.
  const auto spans = line.RawSpans(4, 6);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].second, shin);
  EXPECT_LT(spans[0].first, shin);
  EXPECT_GT(spans[0].first, line.RawX(4, Edge::Trailing));
  // Every stop round-trips through its x.
  for (const std::size_t stop : Stops(line)) {
    if (stop == 4 || stop == 8) continue;  // where runs meet two edges share the x
    EXPECT_EQ(line.PositionAt(line.XOf(stop).x), stop) << "offset " << stop;
  }
}

TEST_F(LineLayoutTest, ALineThatStartsRightToLeftIsLaidOutSo) {
  // Hebrew 0-4, " abc" 4-8.
  const UniscribeLine line = Lay(u"\u05E9\u05DC\u05D5\u05DD abc");
    EXPECT_EQ(line.XOf(0).x, line.Width()) << "the line starts at its right end";
  EXPECT_LT(line.RawX(5, Edge::Leading), line.RawX(4, Edge::Trailing)) << "the Latin word stands to the left";
  EXPECT_EQ(line.PositionAt(line.Width() + 5), 0u);
  EXPECT_EQ(win::win32::FirstStrongDirection(u"123 (\u0645\u0631\u062D\u0628\u0627)"),
            Direction::RightToLeft)
      << "digits and punctuation are not strong";
  EXPECT_EQ(win::win32::FirstStrongDirection(u"123"), Direction::LeftToRight);
}

TEST_F(LineLayoutTest, CaretStopsAtClusters) {
  struct Row {
    std::u16string text;
    std::vector<std::size_t> stops;
  };
  const Row rows[] = {
      {u"ae\u0301b", {0, 1, 3, 4}},                 // a combining accent stays with its letter
      {u"x\U0001F600y", {0, 1, 3, 4}},              // a surrogate pair is one character
      {u"\u0915\u094D\u0937\u093F", {0, 4}},        // Devanagari: one cluster
      {u"\u0645\u06CC\u200C\u062E", {0, 1, 3, 4}},  // ZWNJ stays with the letter before
      {u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {0, 4, 8}},  // two flags
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467!", {0, 8, 9}},  // a family
  };
  for (const Row& row : rows) {
    const UniscribeLine line = Lay(row.text);
    EXPECT_EQ(Stops(line), row.stops) << "text of " << row.text.size() << " units";
    EXPECT_TRUE(line.Placeholders().empty());
  }
  // Clicks land on stops only.
  const UniscribeLine line = Lay(u"ae\u0301b");
  for (int x = -2; x <= line.Width() + 2; ++x) EXPECT_NE(line.PositionAt(x), 2u) << "x " << x;
}

TEST_F(LineLayoutTest, PlaceholdersTakeTheirWidthAndNeverReorder) {
  // The override would show "cba" reversed if it reached the shaper.
  const UniscribeLine line = Lay(u"a\u202Ebc\u0001d");
  ASSERT_EQ(line.Placeholders().size(), 2u);
  EXPECT_EQ(line.Placeholders()[0].offset, 1u);
  EXPECT_EQ(line.Placeholders()[0].width, kPlaceholderWidth);
  EXPECT_EQ(line.Placeholders()[0].x, line.RawX(1, Edge::Leading));
  EXPECT_EQ(line.RawX(2, Edge::Leading) - line.RawX(1, Edge::Leading), kPlaceholderWidth);
  for (std::size_t at = 1; at < 6; ++at) EXPECT_GT(line.RawX(at, Edge::Leading), line.RawX(at - 1, Edge::Leading)) << "offset " << at;

  const UniscribeLine tabbed = Lay(u"a\tb\t\tc");
  EXPECT_EQ(tabbed.RawX(2, Edge::Leading), 40) << "a tab reaches the next stop";
  EXPECT_EQ(tabbed.RawX(4, Edge::Leading), 80);
  EXPECT_EQ(tabbed.RawX(5, Edge::Leading), 120);
}

TEST_F(LineLayoutTest, AnEmptyLineHasOneStop) {
  const UniscribeLine line = Lay(u"");
  EXPECT_EQ(line.Width(), 0);
  EXPECT_EQ(line.PositionAt(30), 0u);
  EXPECT_EQ(line.NextCursor(0), 0u);
  EXPECT_EQ(line.XOf(0).x, 0);
}

TEST_F(LineLayoutTest, WordsAndThePreEdit) {
  // "one two  three" with two spaces.
  const UniscribeLine line = Lay(u"one two  three");
  EXPECT_EQ(line.NextWordStart(0), 4u);
  EXPECT_EQ(line.NextWordStart(4), 9u);
  EXPECT_EQ(line.NextWordStart(9), 14u);
  EXPECT_EQ(line.PreviousWordStart(9), 4u);
  EXPECT_EQ(line.PreviousWordStart(2), 0u);
  const auto word = line.WordAround(5);
  EXPECT_EQ(word.start, 4u);
  EXPECT_EQ(word.end, 7u);
  const auto spaces = line.WordAround(7);
  EXPECT_EQ(spaces.start, 7u);
  EXPECT_EQ(spaces.end, 9u);

  // A pre-edit between "ab" and "cd" takes room there and is one step for the document.
  const win::text_view::PreEditPlace place{2, u"\u304B\u306A"};
  const UniscribeLine composed = Lay(u"abcd", &place);
  const UniscribeLine plain = Lay(u"abcd");
  EXPECT_GT(composed.Width(), plain.Width());
  EXPECT_EQ(composed.XOf(2).x, composed.PreEditX(0).x);
  EXPECT_GT(composed.PreEditX(2).x, composed.PreEditX(1).x);
  EXPECT_EQ(composed.XOf(3).x, composed.RawX(5, Edge::Leading));
  EXPECT_EQ(composed.NextCursor(2), 3u);
  EXPECT_EQ(composed.PreviousCursor(3), 2u);
  EXPECT_EQ(composed.PositionAt(composed.PreEditX(1).x), 2u) << "a click on it: its place";
  EXPECT_EQ(composed.PositionAt(composed.Width() + 1), 4u);
}

}  // namespace
