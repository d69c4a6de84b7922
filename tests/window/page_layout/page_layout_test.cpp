// Print items laid out on pages against a printer whose characters are all ten units wide and
// whose lines are as high as the font's size in points.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "page_layout.h"

namespace {

using win::printing::LayOutPages;
using win::printing::Page;
using win::printing::PrintItem;

// Each character measures this many units under FixedPitch, so a page width of n * kCharWidth fits
// exactly n code units.
constexpr long kCharWidth = 10;

// fit returns how many code units fit in width: width / 10, capped at the text's length. Line
// height is the point size taken as units, or 12 when the size is not positive, which the unsized
// items below rely on.
win::printing::TextMeasure FixedPitch() {
  return {[](std::u16string_view text, double, long width) {
            return std::min<std::size_t>(text.size(), static_cast<std::size_t>(width / kCharWidth));
          },
          [](double points) { return points > 0 ? static_cast<long>(points) : 12L; }};
}

// Each page as the texts of its lines.
std::vector<std::vector<std::u16string>> Texts(const std::vector<PrintItem>& items,
                                               const std::vector<Page>& pages) {
  // Gives one inner vector per page, each line turned back into its text with LineText against the
  // items it refers to.
  std::vector<std::vector<std::u16string>> texts;
  for (const Page& page : pages) {
    texts.emplace_back();
    for (const auto& line : page) texts.back().emplace_back(LineText(items, line));
  }
  return texts;
}

struct WrapCase {
  const char* name;
  std::u16string text;
  long widthInChars;
  std::vector<std::u16string> lines;
  friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class Wrapping : public testing::TestWithParam<WrapCase> {};

// A page 1000 units high keeps every case on one page, which the assertion checks before comparing
// lines.
TEST_P(Wrapping, BreaksLinesAsThePageWidthAllows) {
  const std::vector<PrintItem> items{{GetParam().text}};
  const auto pages = LayOutPages(items, GetParam().widthInChars * kCharWidth, 1000, FixedPitch());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(items, pages).front(), GetParam().lines);
}

// At 8 characters, "one two three" breaks after "two " and keeps its trailing space on the line. A
// word longer than the page is cut at the page width: "abcdefghij" at 4 gives "abcd", "efgh", then
// "ij ". A width of 0 still places one character per line. A surrogate pair is one character that
// is never split: "ab😀cd" at 3 leaves "ab" alone, since the pair would make four units. The lambda
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Lines, Wrapping,
    testing::Values(
        WrapCase{"EmptyTextIsOneEmptyLine", u"", 10, {u""}},
        WrapCase{"EveryKindOfLineBreak", u"a\r\nb\nc\rd", 10, {u"a", u"b", u"c", u"d"}},
        WrapCase{"BreaksAtTheEndAreEmptyLines", u"a\r\n\r\n", 10, {u"a", u"", u""}},
        WrapCase{"CrCrLfIsTwoBreaks", u"a\r\r\nb", 10, {u"a", u"", u"b"}},
        WrapCase{"FitsExactly", u"abcde", 5, {u"abcde"}},
        WrapCase{"WrapsBetweenWords", u"one two three", 8, {u"one two ", u"three"}},
        WrapCase{"SpacesAtTheEdgeHang", u"abcd    efg", 4, {u"abcd    ", u"efg"}},
        WrapCase{"TrailingSpacesStayOnTheLine", u"ab   ", 3, {u"ab   "}},
        WrapCase{"OverlongWordIsCut", u"abcdefghij xy", 4, {u"abcd", u"efgh", u"ij ", u"xy"}},
        WrapCase{"SurrogatePairIsNeverSplit", u"ab\U0001F600cd", 3, {u"ab", u"\U0001F600c", u"d"}},
        WrapCase{"PageNarrowerThanOneCharacter", u"ab", 0, {u"a", u"b"}},
        WrapCase{"PairOnANarrowPageStaysWhole", u"\U0001F600", 0, {u"\U0001F600"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(PageLayout, ItemsStartNewLinesInTheirOwnSizeAndFillPagesInTurn) {
  // Lines of 12 units on pages of 30: two lines a page; the 20-point item takes one of its own.
  const std::vector<PrintItem> items{{u"a\nb\nc"}, {u"big", 20}, {u"d"}};
  const auto pages = LayOutPages(items, 100, 30, FixedPitch());
  EXPECT_EQ(Texts(items, pages),
            (std::vector<std::vector<std::u16string>>{{u"a", u"b"}, {u"c"}, {u"big"}, {u"d"}}));
  // The second line of the first page starts 12 units down, below the first 12-unit line; each new
  // page starts again at 0.
  EXPECT_EQ(pages[0][1].top, 12);
  EXPECT_EQ(pages[1][0].top, 0);
  // A laid-out line locates its text as an item index, a start offset and a length in code units.
  // Here that is all of "big".
  EXPECT_EQ(pages[2][0].item, 1u);
  EXPECT_EQ(pages[2][0].start, 0u);
  EXPECT_EQ(pages[2][0].length, 3u);
}

TEST(PageLayout, LineTallerThanAPageGetsAPageOfItsOwn) {
  // The 50-unit line of "b" is taller than the 30-unit page, yet it is placed alone on a page
  // rather than dropped. "a" before it and "c" after it each end up on a page of their own.
  const std::vector<PrintItem> items{{u"a"}, {u"b", 50}, {u"c"}};
  const auto pages = LayOutPages(items, 100, 30, FixedPitch());
  EXPECT_EQ(Texts(items, pages),
            (std::vector<std::vector<std::u16string>>{{u"a"}, {u"b"}, {u"c"}}));
}

TEST(PageLayout, NoItemsNoPages) { EXPECT_TRUE(LayOutPages({}, 100, 30, FixedPitch()).empty()); }

// The text is 50,000 code units, with a space after every six x's, so it is a run of 7-unit words
// with no line break anywhere.
TEST(PageLayout, AVeryLongLineIsMeasuredInPiecesAndKeepsEveryCharacter) {
  std::u16string text;
  for (int i = 0; i < 50'000; ++i) text += i % 7 == 6 ? u' ' : u'x';
  std::size_t longestMeasured = 0;
  win::printing::TextMeasure measure = FixedPitch();
  const auto fit = measure.fit;
  // Wraps fit so that it records the longest piece it is handed, while still returning
  // FixedPitch's answer.
  measure.fit = [&](std::u16string_view piece, double points, long width) {
    longestMeasured = std::max(longestMeasured, piece.size());
    return fit(piece, points, width);
  };
  const std::vector<PrintItem> items{{text}};
  const auto pages = LayOutPages(items, 50 * kCharWidth, 1'000'000, measure);
  std::u16string joined;
  for (const Page& page : pages) {
    for (const auto& line : page) joined += LineText(items, line);
  }
  EXPECT_EQ(joined, text);
  // The single long line is handed to fit in pieces of at most 8192 units, never all 50,000 at
  // once.
  EXPECT_LE(longestMeasured, 8192u);
  // Seven words make 49 units; an eighth would end its letters at 55, past 50. So 50,000 / 49 =
  // 1020 full lines, plus 1 for the last 20 units, gives 1021 lines.
  EXPECT_EQ(pages.front().size(), 50'000u / 49 + 1) << "seven words of 6 + 1 to a line of 50";
}

}  // namespace
