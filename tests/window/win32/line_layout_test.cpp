// A line laid out by the platform's shaper: where the caret stands in text of both directions
// and in characters of several code points, which x hits which offset, and the placeholders
// that never reorder a line.
#include "win32/line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using win::win32::BaseDirection;
using win::win32::Edge;
using win::win32::LayoutOptions;
using win::win32::LineLayout;
using win::win32::ShapingFonts;

// The view's own choice: C0 and C1 controls and the explicit bidi controls; enough to see
// them handled.
std::size_t Placeholder(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  const bool control = c < 0x20 ? c != u'\t' : (c >= 0x7F && c <= 0x9F);
  return control || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ? 1 : 0;
}

constexpr int kPlaceholderWidth = 17;

struct LineLayoutTest : testing::Test {
  HDC dc = CreateCompatibleDC(nullptr);
  ShapingFonts fonts;

  LineLayoutTest() { fonts.SetPrimary(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }
  ~LineLayoutTest() override { DeleteDC(dc); }

  LineLayout Lay(std::u16string_view text) {
    LayoutOptions options;
    options.direction = win::win32::FirstStrongDirection(text);
    options.tabStop = 40;
    options.placeholderLength = Placeholder;
    options.placeholderWidth = [](char32_t) { return kPlaceholderWidth; };
    return LineLayout(fonts, dc, text, options);
  }

  static std::vector<std::size_t> Stops(const LineLayout& layout) {
    std::vector<std::size_t> stops;
    for (std::size_t at = 0;; at = layout.NextStop(at)) {
      stops.push_back(at);
      if (at == layout.Length()) break;
    }
    return stops;
  }
};

TEST_F(LineLayoutTest, RightToLeftRunsStandInVisualOrder) {
  // "abc " 0-4, Hebrew 4-8, " 123 def" 8-16.
  const LineLayout line = Lay(u"abc \u05E9\u05DC\u05D5\u05DD 123 def");
  EXPECT_EQ(line.Direction(), BaseDirection::LeftToRight);
  // Within the Hebrew word the caret runs right to left, and the word sits between the Latin.
  const int shin = line.X(4, Edge::Leading);
  const int finalMem = line.X(7, Edge::Leading);
  EXPECT_GT(shin, finalMem);
  EXPECT_LT(line.X(4, Edge::Trailing), finalMem) << "after the space: the word's left end";
  // Digits after a right-to-left word take its direction (and the space between them too):
  // they stand to its left, the whole reading "abc 123 <word> def".
  EXPECT_LT(line.X(9, Edge::Leading), line.X(7, Edge::Leading));
  EXPECT_GT(line.X(13, Edge::Leading), shin) << "def follows on the right";
  EXPECT_EQ(line.X(16), line.Width());
  // A click on the right half of shin puts the caret before it (its right edge), on the left
  // half after it.
  EXPECT_EQ(line.OffsetAt(shin - 1), 4u);
  EXPECT_EQ(line.OffsetAt(line.X(5, Edge::Leading) + 1), 5u);
  // Highlighting "של" covers the word's right part, not the digits.
  const auto spans = line.Spans(4, 6);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].second, shin);
  EXPECT_LT(spans[0].first, shin);
  EXPECT_GT(spans[0].first, line.X(4, Edge::Trailing));
  // Every stop round-trips through its x.
  for (const std::size_t stop : Stops(line)) {
    if (stop == 4 || stop == 8) continue;  // where runs meet two edges share the x
    EXPECT_EQ(line.OffsetAt(line.CaretX(stop)), stop) << "offset " << stop;
  }
}

TEST_F(LineLayoutTest, ALineThatStartsRightToLeftIsLaidOutSo) {
  // Hebrew 0-4, " abc" 4-8.
  const LineLayout line = Lay(u"\u05E9\u05DC\u05D5\u05DD abc");
  EXPECT_EQ(line.Direction(), BaseDirection::RightToLeft);
  EXPECT_EQ(line.CaretX(0), line.Width()) << "the line starts at its right end";
  EXPECT_LT(line.X(5), line.X(4, Edge::Trailing)) << "the Latin word stands to the left";
  EXPECT_EQ(line.OffsetAt(line.Width() + 5), 0u);
  EXPECT_EQ(win::win32::FirstStrongDirection(u"123 (\u0645\u0631\u062D\u0628\u0627)"),
            BaseDirection::RightToLeft)
      << "digits and punctuation are not strong";
  EXPECT_EQ(win::win32::FirstStrongDirection(u"123"), BaseDirection::LeftToRight);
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
    const LineLayout line = Lay(row.text);
    EXPECT_EQ(Stops(line), row.stops) << "text of " << row.text.size() << " units";
    EXPECT_TRUE(line.Placeholders().empty());
  }
  // Clicks land on stops only.
  const LineLayout line = Lay(u"ae\u0301b");
  for (int x = -2; x <= line.Width() + 2; ++x) EXPECT_NE(line.OffsetAt(x), 2u) << "x " << x;
}

TEST_F(LineLayoutTest, PlaceholdersTakeTheirWidthAndNeverReorder) {
  // The override would show "cba" reversed if it reached the shaper.
  const LineLayout line = Lay(u"a\u202Ebc\u0001d");
  ASSERT_EQ(line.Placeholders().size(), 2u);
  EXPECT_EQ(line.Placeholders()[0].offset, 1u);
  EXPECT_EQ(line.Placeholders()[0].width, kPlaceholderWidth);
  EXPECT_EQ(line.Placeholders()[0].x, line.X(1));
  EXPECT_EQ(line.X(2) - line.X(1), kPlaceholderWidth);
  for (std::size_t at = 1; at < 6; ++at) EXPECT_GT(line.X(at), line.X(at - 1)) << "offset " << at;

  const LineLayout tabbed = Lay(u"a\tb\t\tc");
  EXPECT_EQ(tabbed.X(2), 40) << "a tab reaches the next stop";
  EXPECT_EQ(tabbed.X(4), 80);
  EXPECT_EQ(tabbed.X(5), 120);
}

TEST_F(LineLayoutTest, AnEmptyLineHasOneStop) {
  const LineLayout line = Lay(u"");
  EXPECT_EQ(line.Width(), 0);
  EXPECT_EQ(line.OffsetAt(30), 0u);
  EXPECT_EQ(line.NextStop(0), 0u);
  EXPECT_EQ(line.CaretX(0), 0);
}

}  // namespace
