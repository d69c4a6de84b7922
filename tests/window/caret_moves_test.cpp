// The view core without a widget: caret stops, word moves, line-break counting, the placeholder
// policy, the context menu's states, cutting long lines and moving over them, over a fake shaper.

#include "text_view/caret_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_view/context_menu.h"
#include "text_view/line_layouts.h"
#include "text_view/placeholders.h"
#include "text_view/view_core.h"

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


TEST(Placeholders, OnlyWhatCouldBreakReorderOrVanishIsABox) {
  const char32_t boxes[] = {0x00,     0x1B,   0x1F,   0x7F,   0x80,   0x85,   0x9F,
                            0xD800,   0xDFFF, 0xFDD0, 0xFDEF, 0xFFFE, 0xFFFF, 0x1FFFF,
                            0x10FFFE, 0x2028, 0x2029, 0x202A, 0x202E, 0x2066, 0x2069};
  for (const char32_t c : boxes)
    EXPECT_TRUE(ShownAsPlaceholder(c)) << std::hex << static_cast<unsigned>(c);
  // Joiners, marks and format characters are for the shaper; so are unassigned ones.
  const char32_t shaped[] = {u'\t',  u'a',   0xA0,   0xAD,   0x0600, 0x061C, 0x06DD,
                             0x070F, 0x08E2, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F,
                             0x2060, 0x2065, 0xFEFF, 0xFFFC, 0xFFFD, 0x1F468};
  for (const char32_t c : shaped)
    EXPECT_FALSE(ShownAsPlaceholder(c)) << std::hex << static_cast<unsigned>(c);
  EXPECT_EQ(PlaceholderLabel(0), u"NUL");
  EXPECT_EQ(PlaceholderLabel(0x1B), u"ESC");
  EXPECT_EQ(PlaceholderLabel(0x7F), u"DEL");
  EXPECT_EQ(PlaceholderLabel(0x85), u"0085");
  EXPECT_EQ(PlaceholderLabel(0x202E), u"202E");
  EXPECT_EQ(PlaceholderLabel(0x10FFFF), u"10FFFF");
}

TEST(ContextMenu, SameItemsOnEveryLayerEnabledByState) {
  struct Case {
    const char* name;
    MenuState state;
    std::vector<bool> enabled;  // Undo, Redo, Cut, Copy, Paste, Delete, Select All
  };
  const Case cases[] = {
      {"empty", {false, false, false, false, true}, {0, 0, 0, 0, 1, 0, 0}},
      {"selected, with history", {false, true, true, true, false}, {1, 1, 1, 1, 1, 1, 1}},
      {"read-only: only Copy and Select All",
       {true, true, true, true, false},
       {0, 0, 0, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MenuItem> items = ContextMenu(c.state);
    ASSERT_EQ(items.size(), c.enabled.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].enabled, c.enabled[i]) << i;
    EXPECT_EQ(items[1].command, Command::Redo);
  }
}

TEST(AutoScroll, TowardsTheMouseFasterFurtherOut) {
  struct Case {
    double x, y;
    long lines;
    double dx;
  };
  const Case cases[] = {{50, 50, 0, 0},  {50, -1, -1, 0},   {50, -45, -3, 0}, {50, 100, 1, 0},
                        {50, 140, 3, 0}, {-7.5, 50, 0, -8}, {205, 50, 0, 6}};
  for (const Case& c : cases) {
    const AutoScroll step = AutoScrollFor(c.x, c.y, 200, 100, 20);
    EXPECT_EQ(step.lines, c.lines) << c.x << "," << c.y;
    EXPECT_EQ(step.x, c.dx) << c.x << "," << c.y;
  }
}

// Each code unit 10 wide, left to right; a combining mark (U+0300-U+036F) or the second half
// of a surrogate pair joins the unit before it. Counts its layouts.
class FakeLayout : public LineLayout {
 public:
  explicit FakeLayout(std::u16string_view text) : text_(text) {}
  double Width() const override { return 10.0 * static_cast<double>(text_.size()); }
  CaretPlace XOf(std::size_t position) const override {
    return {10.0 * static_cast<double>(position), Direction::LeftToRight};
  }
  CaretPlace PreEditX(std::size_t) const override { return {}; }
  std::size_t PositionAt(double x) const override {
    std::size_t at = std::min(text_.size(), static_cast<std::size_t>(std::max(0.0, x + 5) / 10));
    while (!IsStop(at)) --at;
    return at;
  }
  std::size_t NextCursor(std::size_t p) const override {
    if (p >= text_.size()) return text_.size();
    do ++p;
    while (!IsStop(p));
    return p;
  }
  std::size_t PreviousCursor(std::size_t p) const override {
    if (p == 0) return 0;
    do --p;
    while (!IsStop(p));
    return p;
  }
  std::size_t NextWordStart(std::size_t p) const override { return NextCursor(p); }
  std::size_t PreviousWordStart(std::size_t p) const override { return PreviousCursor(p); }
  Span WordAround(std::size_t p) const override { return {p, NextCursor(p)}; }
  std::vector<VisualRun> Runs() const override { return {}; }

  static bool Joins(char16_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0xDC00 && c <= 0xDFFF);
  }

 private:
  bool IsStop(std::size_t p) const { return p == 0 || p >= text_.size() || !Joins(text_[p]); }
  std::u16string text_;
};

struct FakeShaper : LineShaper {
  std::vector<std::u16string> laid;
  std::unique_ptr<LineLayout> Lay(std::u16string_view text, Direction,
                                  const PreEditPlace*) override {
    laid.emplace_back(text);
    return std::make_unique<FakeLayout>(text);
  }
  Direction BaseDirection(std::u16string_view) override { return Direction::LeftToRight; }
  bool IsClusterBoundary(std::u16string_view around, std::size_t at) override {
    return at < around.size() && !FakeLayout::Joins(around[at]);
  }
  double AverageAdvance() override { return 10; }
};

TEST(LongLines, CutAfterSpacesOrElseBetweenClusters) {
  FakeShaper shaper;
  std::u16string words;
  while (words.size() < 5 * kStretchUnits) words += u"word ";
  // No space at all, and marks around where the cut would fall.
  std::u16string marks(3 * kStretchUnits, u'a');
  for (std::size_t i = kStretchUnits - 2; i < kStretchUnits + 3; ++i) marks[i] = 0x0301;
  for (const std::u16string& line : {words, marks}) {
    const text::TextBuffer buffer(line);
    const std::vector<std::size_t> cuts = CutLine(buffer, 0, shaper);
    ASSERT_GT(cuts.size(), 1u);
    EXPECT_EQ(cuts.front(), 0u);
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      SCOPED_TRACE(cuts[i]);
      EXPECT_GE(cuts[i] - cuts[i - 1], kStretchUnits);
      EXPECT_LT(cuts[i] - cuts[i - 1], 2 * kStretchUnits);
      if (line == words) {
        EXPECT_EQ(line[cuts[i] - 1], u' ');
      }
      EXPECT_FALSE(FakeLayout::Joins(line[cuts[i]]));
    }
    EXPECT_LE(line.size() - cuts.back(), 2 * kStretchUnits);
  }
}

TEST(LongLines, EndLaysOutOnlyTheLastStretchAndMovesCrossCuts) {
  FakeShaper shaper;
  ViewCore core(shaper);
  std::u16string line;
  while (line.size() < (1u << 20)) line += u"abcdefg ";
  core.Load(text::TextBuffer(u"x\n" + line));
  core.Apply(Move::Down, Extend::No, 10);
  shaper.laid.clear();
  core.Apply(Move::LineEnd, Extend::No, 10);
  EXPECT_EQ(core.Caret(), 2 + line.size());
  // The caret's x counts the stretches before it at their estimated width.
  EXPECT_DOUBLE_EQ(core.CaretX().x, 10.0 * static_cast<double>(line.size()));
  EXPECT_EQ(shaper.laid.size(), 1u);
  EXPECT_LE(shaper.laid.front().size(), 2 * kStretchUnits);

  // Across a cut, a cluster at a time, both ways; an edit before the cut keeps the stretches
  // that end before it.
  const std::vector<std::size_t> cuts = CutLine(core.Buffer(), 1, shaper);
  const std::size_t cut = 2 + cuts[3];
  core.Select(cut - 1, cut - 1);
  core.Apply(Move::Right, Extend::No, 10);
  EXPECT_EQ(core.Caret(), cut);
  core.Apply(Move::Right, Extend::No, 10);
  EXPECT_EQ(core.Caret(), cut + 1);
  core.Apply(Move::Left, Extend::No, 10);
  core.Apply(Move::Left, Extend::No, 10);
  EXPECT_EQ(core.Caret(), cut - 1);
  core.Select(cut + 1, cut + 1);
  core.ReplaceSelection(u"\u0301", text::EditKind::Typing);
  core.Select(cut, cut);
  core.Apply(Move::Right, Extend::No, 10);
  EXPECT_EQ(core.Caret(), cut + 2);  // the letter with its new mark
  EXPECT_EQ(core.OffsetAt(1, core.XOf(cut + 2).x), cut + 2);
}

TEST(MouseSelection, WordsAndLinesByDragKeepWhatThePressSelected) {
  FakeShaper shaper;
  ViewCore core(shaper);
  core.Load(text::TextBuffer(u"one\r\ntwo\nthree"));
  core.Press(6, 3, Extend::No);
  EXPECT_EQ(core.SelectedText(), u"two\n");
  core.DragTo(1);
  EXPECT_EQ(core.Anchor(), 9u);
  EXPECT_EQ(core.Caret(), 0u);
  core.DragTo(12);
  EXPECT_EQ(core.SelectedText(), u"two\nthree");
  core.Release();
  core.DragTo(0);
  EXPECT_EQ(core.SelectedText(), u"two\nthree");
  core.Press(2, 1, Extend::No);
  core.Press(7, 1, Extend::Yes);
  EXPECT_EQ(core.Selection(), (text::Range{2, 5}));
}

}  // namespace
}  // namespace win::text_view
