// Texts the engine must hold exactly, with the lines they have, and edits that make or break a
// CR LF pair or a surrogate pair.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/storage_form.h"
#include "text/text_buffer.h"

namespace {

// A text and the offset where each of its lines starts. Every case starts with 0, so even the
// empty text has one line.
struct ExactCase {
  const char* name;
  std::u16string text;
  std::vector<std::size_t> lineStarts;
};

class ExactTextTest : public testing::TestWithParam<ExactCase> {};

void ExpectLines(const text::TextBuffer& buffer, const std::vector<std::size_t>& starts) {
  // An ASSERT here leaves the helper as soon as the counts differ, so the loop below compares only
  // lists of equal length.
  ASSERT_EQ(buffer.LineCount(), starts.size());
  for (std::size_t line = 0; line < starts.size(); ++line) {
    EXPECT_EQ(buffer.LineStart(line), starts[line]) << "line " << line;
  }
}

TEST_P(ExactTextTest, LoadsReadsAndCountsLinesAsGiven) {
  const ExactCase& c = GetParam();
  const text::TextBuffer fromUnits(c.text);
  EXPECT_EQ(fromUnits.Text(), c.text);
  ExpectLines(fromUnits, c.lineStarts);

  // The same text again, converted to storage form and loaded back. FromStorage gives nullopt if
  // it cannot load it.
  std::optional<text::TextBuffer> fromStorage =
      text::TextBuffer::FromStorage(text::ToStorageForm(c.text));
  ASSERT_TRUE(fromStorage.has_value());
  EXPECT_EQ(fromStorage->Text(), c.text);
  ExpectLines(*fromStorage, c.lineStarts);
}

TEST_P(ExactTextTest, DeletingEachUnitAndUndoingGivesItBack) {
  const ExactCase& c = GetParam();
  text::TextBuffer buffer(c.text);
  // Deletes each single unit in turn, including one half of a surrogate pair or the CR of a CR LF,
  // and undoes it. The line index left after all these edits must still match.
  for (std::size_t at = 0; at < c.text.size(); ++at) {
    buffer.Replace({at, 1}, u"", text::EditKind::Deletion);
    ASSERT_TRUE(buffer.Undo().has_value());
    ASSERT_EQ(buffer.Text(), c.text) << "after deleting and restoring unit " << at;
  }
  ExpectLines(buffer, c.lineStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExactTextTest,
    testing::Values(ExactCase{"Empty", u"", {0}}, ExactCase{"CrLf", u"a\r\nb\r\n", {0, 3, 6}},
                    ExactCase{"LoneCr", u"a\rb\r", {0, 2, 4}}, ExactCase{"LoneLf", u"a\nb", {0, 2}},
                    ExactCase{"StrayCrBeforeCrLf", u"a\r\r\nb\r\n", {0, 2, 4, 7}},
                    ExactCase{"LfCr", u"\n\r", {0, 1, 2}},
                    ExactCase{"Nul", std::u16string(u"a\0b", 3), {0}},
                    ExactCase{"LineAndParagraphSeparators", u"a\u2028b\u2029c", {0}},
                    ExactCase{"ByteOrderMarkFirst", u"\uFEFFa\r\n", {0, 4}},
                    ExactCase{"SwappedByteOrderMarkFirst", u"\uFFFEa", {0}},
                    ExactCase{"Noncharacters", u"\uFDD0\uFFFF\U0010FFFF", {0}},
                    ExactCase{"UndecodableByteStandIns", u"a\xDC80\xDCFF\xDCC3\n", {0, 5}},
                    ExactCase{"LoneHighSurrogateAtEnd", u"ab\xD83D", {0}},
                    ExactCase{"LowBeforeHigh", u"\xDE00\xD83D", {0}},
                    ExactCase{"SurrogatePair", u"\U0001F600\n\U0001F600", {0, 3}}),
    [](const testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// The range is an offset and a length: {2, 0} inserts at 2, and {2, 1} replaces one unit.
struct EditCase {
  const char* name;
  std::u16string before;
  text::Range range;
  std::u16string inserted;
  std::u16string after;
  std::vector<std::size_t> lineStarts;
};

class ExactEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(ExactEditTest, EditKeepsTextAndLinesExact) {
  const EditCase& c = GetParam();
  text::TextBuffer buffer(c.before);
  buffer.Replace(c.range, c.inserted, text::EditKind::Command);
  EXPECT_EQ(buffer.Text(), c.after);
  ExpectLines(buffer, c.lineStarts);
  // Every offset, the end of the text included, must map to a line and column and then back to the
  // same offset.
  for (std::size_t offset = 0; offset <= c.after.size(); ++offset) {
    const text::LineColumn at = buffer.Position(offset);
    EXPECT_EQ(buffer.LineStart(at.line) + at.column, offset);
  }
  ASSERT_TRUE(buffer.Undo().has_value());
  EXPECT_EQ(buffer.Text(), c.before);
}

// Inserting "x" at 2 in "a\r\nb" leaves a CR and an LF that no longer pair, so lines start at 0, 2
// and 4. Inserting "\r\n" at 1 in "\r\n" gives a lone CR, a pair at 1–2 and a lone LF, so lines
// start at 0, 1, 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Edits, ExactEditTest,
    testing::Values(
        EditCase{"SplitCrLf", u"a\r\nb", {2, 0}, u"x", u"a\rx\nb", {0, 2, 4}},
        EditCase{"JoinCrLfByDeleting", u"a\rx\nb", {2, 1}, u"", u"a\r\nb", {0, 3}},
        EditCase{"LfAfterLoadedCr", u"a\r", {2, 0}, u"\n", u"a\r\n", {0, 3}},
        EditCase{"CrBeforeLoadedLf", u"\nb", {0, 0}, u"\r", u"\r\nb", {0, 2}},
        EditCase{"CrLfBetweenCrAndLf", u"\r\n", {1, 0}, u"\r\n", u"\r\r\n\n", {0, 1, 3, 4}},
        EditCase{"DeleteLfOfPair", u"a\r\nb", {2, 1}, u"", u"a\rb", {0, 2}},
        EditCase{
            "InsideSurrogatePair", u"<\U0001F600>", {2, 0}, u"\n", u"<\xD83D\n\xDE00>", {0, 3}},
        EditCase{"ReplaceHalfOfPair", u"\U0001F600", {0, 1}, u"\xD83D", u"\U0001F600", {0}},
        EditCase{"JoinHalvesIntoPair", u"\xD83Dx\xDE00", {1, 1}, u"", u"\U0001F600", {0}}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The load scan runs in parts on separate threads; a CR LF pair or a multi-byte sequence where
// one part stops and the next begins must still be one line end and one character.
TEST(ExactTextLines, PairsWhereTheLoadScanIsSplitStayWhole) {
  for (std::size_t pad = 230; pad < 1060; ++pad) {
    const std::u16string text =
        std::u16string(pad, u'a') + u"\r\n\u20AC" + std::u16string(300, u'b') + u"\rx";
    std::optional<text::TextBuffer> buffer =
        text::TextBuffer::FromStorage(text::ToStorageForm(text), {pad % 2 == 0 ? 2u : 5u});
    ASSERT_TRUE(buffer.has_value()) << pad;
    ASSERT_EQ(buffer->LineCount(), 3u) << pad;
    ASSERT_EQ(buffer->LineStart(1), pad + 2) << pad;
    ASSERT_EQ(buffer->LineStart(2), pad + 304) << pad;
    ASSERT_EQ(buffer->At(pad + 2), u'\u20AC') << pad;
  }
}

TEST(ExactTextLines, LineEndStopsBeforeTheLineEndItself) {
  // Lines start at 0, 4, 7 and 10. Each LineEnd stops at its CR or LF, and the last line stops at
  // the text length, 12.
  const text::TextBuffer buffer(u"ab\r\ncd\ref\ngh");
  EXPECT_EQ(buffer.LineEnd(0), 2u);
  EXPECT_EQ(buffer.LineEnd(1), 6u);
  EXPECT_EQ(buffer.LineEnd(2), 9u);
  EXPECT_EQ(buffer.LineEnd(3), 12u);
  EXPECT_EQ(buffer.Offset({1, 99}), 6u);
  EXPECT_EQ(buffer.Position(3), (text::LineColumn{0, 3}));  // between CR and LF
}

}  // namespace
