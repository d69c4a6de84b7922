// A text handed over in stretches splits into the same lines as the whole text in one stretch,
// wherever the stretches are cut.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "line_splitter.h"

namespace {

using win::printing::LineSplitter;

// Feeds the stretches in order to a fresh splitter and then finishes it, collecting every line
// handed to the sink. The sink always returns true, so each Append and the Finish are expected to
// report success.
std::vector<std::u16string> Lines(const std::vector<std::u16string>& stretches) {
  std::vector<std::u16string> lines;
  LineSplitter splitter([&lines](std::u16string_view line) {
    lines.emplace_back(line);
    return true;
  });
  for (const std::u16string& stretch : stretches) EXPECT_TRUE(splitter.Append(stretch));
  EXPECT_TRUE(splitter.Finish());
  return lines;
}

// Concatenates the stretches into the whole text, which the parameterized test then feeds as a
// single stretch.
std::u16string Joined(const std::vector<std::u16string>& stretches) {
  std::u16string text;
  for (const std::u16string& stretch : stretches) text += stretch;
  return text;
}

// PrintTo prints only the name, so a failing case is reported by its name instead of by its
// char16_t contents.
struct SplitCase {
  const char* name;
  std::vector<std::u16string> stretches;
  std::vector<std::u16string> lines;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class Splitting : public testing::TestWithParam<SplitCase> {};

// Both the cut text and the joined text must give the expected lines, so a case passes only if the
// places where the stretches are cut make no difference.
TEST_P(Splitting, GivesTheLinesOfTheWholeText) {
  EXPECT_EQ(Lines(GetParam().stretches), GetParam().lines);
  EXPECT_EQ(Lines({Joined(GetParam().stretches)}), GetParam().lines);
}

// The cases cover the cuts that matter: no stretch at all still gives one empty line, a CR LF cut
// between stretches stays one break even with an empty stretch between its halves, and a CR
// followed by a CR that starts another CR LF gives its own break, so "a\r", "\r", "\nb" splits
// into "a", "", "b".
INSTANTIATE_TEST_SUITE_P(
    Stretches, Splitting,
    testing::Values(
        SplitCase{"NoStretchIsOneEmptyLine", {}, {u""}},
        SplitCase{"EveryKindOfBreakInOneStretch", {u"a\r\nb\nc\rd"}, {u"a", u"b", u"c", u"d"}},
        SplitCase{"CrLfCutBetweenStretches", {u"a\r", u"\nb"}, {u"a", u"b"}},
        SplitCase{"CrLfCutAroundAnEmptyStretch", {u"a\r", u"", u"\nb"}, {u"a", u"b"}},
        SplitCase{"CrBeforeACrLfCut", {u"a\r", u"\r", u"\nb"}, {u"a", u"", u"b"}},
        SplitCase{"LfStartingAStretchAfterText", {u"a", u"\nb"}, {u"a", u"b"}},
        SplitCase{"CrEndingTheTextLeavesAnEmptyLastLine", {u"a\r"}, {u"a", u""}},
        SplitCase{"SurrogatePairCut", {u"x\xD83D", u"\xDE00y\n"}, {u"x\U0001F600y", u""}},
        SplitCase{
            "LineSpanningManyStretches", {u"ab", u"cd", u"", u"ef\ng", u"h"}, {u"abcdef", u"gh"}},
        SplitCase{"EmptyLines", {u"\n\n", u"\r\n", u"\r"}, {u"", u"", u"", u"", u""}},
        SplitCase{"LastLineWithoutABreak", {u"first\r\n", u"last"}, {u"first", u"last"}}));

// Every way of cutting a text with each kind of break, a surrogate pair and empty lines into
// stretches of one size gives the same lines.
TEST(LineSplitter, AnyStretchSizeGivesTheSameLines) {
  // The 25 code units hold CR LF, a lone CR, a CR LF after an LF, a surrogate pair at offsets 10
  // and 11, CR CR LF, and a CR at the very end.
  const std::u16string text = u"a\r\nbc\rd\n\r\n\xD83D\xDE00 end\r\r\n\nlast\r";
  const std::vector<std::u16string> whole = Lines({text});
  ASSERT_EQ(whole, (std::vector<std::u16string>{u"a", u"bc", u"d", u"", u"\U0001F600 end", u"", u"",
                                                u"last", u""}));
  // Sizes run from 1 to 24 units; the whole text is already covered by the check above. With size
  // 3, for example, the stretch at 9 ends with the high surrogate and the stretch at 12 begins
  // with the low one. The last stretch is whatever remains.
  for (std::size_t size = 1; size < text.size(); ++size) {
    std::vector<std::u16string> stretches;
    for (std::size_t at = 0; at < text.size(); at += size)
      stretches.push_back(text.substr(at, size));
    EXPECT_EQ(Lines(stretches), whole) << "stretches of " << size;
  }
}

// The sink refuses after storing its second line. "one" is accepted, "two" is stored but answered
// with false, so the second Append returns false and "three" never reaches the sink.
TEST(LineSplitter, StopsWhenTheSinkDoes) {
  std::vector<std::u16string> lines;
  LineSplitter splitter([&lines](std::u16string_view line) {
    lines.emplace_back(line);
    return lines.size() < 2;
  });
  EXPECT_TRUE(splitter.Append(u"one\n"));
  EXPECT_FALSE(splitter.Append(u"two\nthree\n"));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"two"}));
}

// A splitter that finished starts the next text afresh, even after a CR at the very end.
TEST(LineSplitter, FinishStartsANewText) {
  std::vector<std::u16string> lines;
  LineSplitter splitter([&lines](std::u16string_view line) {
    lines.emplace_back(line);
    return true;
  });
  // Finish ends "a\r" as "a" plus an empty last line. The LF that opens the next text is not
  // joined to that CR, so it ends an empty line of its own before "b".
  EXPECT_TRUE(splitter.Append(u"a\r"));
  EXPECT_TRUE(splitter.Finish());
  EXPECT_TRUE(splitter.Append(u"\nb"));
  EXPECT_TRUE(splitter.Finish());
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"a", u"", u"", u"b"}));
}

}  // namespace
