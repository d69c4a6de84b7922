/*
 * Checks how file bytes become a Document and how a Document becomes bytes again. A Document holds
 * the shown text, the break that Enter inserts and an optional hidden final break. Table-driven
 * suites cover UTF-8 round trips, what opening a file shows, and what saving writes. Further tests
 * feed text to EncodeDocument in arbitrary stretches, stop a save through a failing writer, and
 * run charsets chosen by name, including multi-megabyte files that are decoded in blocks. Each
 * round trip also checks that saving a decoded file and decoding it again gives the same bytes.
 */
#include "document/document_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {
namespace {

using namespace std::string_literals;

struct RoundTrip {
  std::string name;
  std::string file;
  // This is the file's name, its bytes, and the bytes a save must write for it.
  std::string saved;  // the bytes after opening the file and saving it unedited
};

// The result can overshoot bytes by less than one piece, which reserve allows for. For example, a
// 16-byte piece and 1 << 20 bytes give exactly 1 MiB.
std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

std::vector<RoundTrip> Utf8RoundTrips() {
  const std::string megabyteLine = Repeat("0123456789abcdef", 1 << 20);
  // Each 13-byte piece mixes ASCII, 2-, 3- and 4-byte sequences, an invalid 0xFF and a lone
  // continuation byte. Reaching 1 MiB takes 80660 pieces, or 1048580 bytes.
  const std::string megabyteMixedLine =
      Repeat("a\xC2\xA0\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF\x80 ", 1 << 20);
  // The only break in this string is its single LF. With no final break, the save appends that LF
  // as the most frequent break.
  std::string everyByteButCr;
  for (int value = 0; value < 256; ++value) {
    if (value != '\r') everyByteButCr += static_cast<char>(value);
  }
  // A file with no break at all gets CR LF appended, as in EmptyFile and NoLineBreakAtAll. Invalid
  // UTF-8 and byte-order marks must come back byte for byte.
  return {
      {"EmptyFile", "", "\r\n"},
      {"CrLfAlone", "\r\n", "\r\n"},
      {"LfAlone", "\n", "\n"},
      {"CrAlone", "\r", "\r"},
      {"CrLfWithFinalBreak", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"CrLfWithoutFinalBreak", "one\r\ntwo", "one\r\ntwo\r\n"},
      {"CrLfBlankLinesAtEnd", "one\r\n\r\n\r\n", "one\r\n\r\n\r\n"},
      {"NoLineBreakAtAll", "one line", "one line\r\n"},
      {"LfWithFinalBreak", "#!/bin/sh\necho hi\n", "#!/bin/sh\necho hi\n"},
      {"LfWithoutFinalBreak", "one\ntwo", "one\ntwo\n"},
      {"CrWithFinalBreak", "one\rtwo\r", "one\rtwo\r"},
      {"CrWithoutFinalBreak", "one\rtwo", "one\rtwo\r"},
      // Mixed breaks come back byte for byte; a file without a final break gets its most
      // frequent one.
      {"MixedFirstLf", "a\nb\r\nc\rd\n", "a\nb\r\nc\rd\n"},
      {"MixedFirstCrLf", "a\r\nb\nc\rd", "a\r\nb\nc\rd\r\n"},
      {"MixedFirstLoneCr", "a\r\r\nb\n", "a\r\r\nb\n"},
      {"StrayCrBeforeCrLf", "a\r\r\nb\r\n", "a\r\r\nb\r\n"},
      {"LfThenCrAtEnd", "a\n\r", "a\n\r"},
      {"CrThenCrAtEnd", "a\r\r", "a\r\r"},
      {"MostlyLfWithoutFinalBreak", "a\nb\nc\r\nd", "a\nb\nc\r\nd\n"},
      {"TieOfLfAndCrWithoutFinalBreak", "a\rb\nc", "a\rb\nc\n"},
      {"RareFinalBreakKept", "a\r\nb\r\nc\n", "a\r\nb\r\nc\n"},
      {"NulBytes", "\0a\0\r\n\0"s, "\0a\0\r\n\0\r\n"s},
      {"EveryByteButCr", everyByteButCr, everyByteButCr + "\n"},
      {"LoneContinuationBytes", "\x80\xBF\n", "\x80\xBF\n"},
      {"OverlongEncodings", "\xC0\xAF \xE0\x80\xAF \xC1\xBF\r\n",
       "\xC0\xAF \xE0\x80\xAF \xC1\xBF\r\n"},
      {"TruncatedSequences", "\xE2\x82\n\xF0\x9F\x98", "\xE2\x82\n\xF0\x9F\x98\n"},
      {"EncodedSurrogates", "\xED\xA0\x80\xED\xBF\xBF", "\xED\xA0\x80\xED\xBF\xBF\r\n"},
      {"BytesF5ToFf", "\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF\r\n",
       "\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF\r\n"},
      {"InvalidByteBeforeBreak", "x\xC3\r\ny\xE2\r\n", "x\xC3\r\ny\xE2\r\n"},
      {"NonAsciiText",
       "\xC2\xA0no-break \xE2\x82\xAC \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9D\x84\x9E\r\n",
       "\xC2\xA0no-break \xE2\x82\xAC \xE2\x80\xA8 \xE2\x80\xA9 \xF0\x9D\x84\x9E\r\n"},
      {"ByteOrderMark", "\xEF\xBB\xBFtext\n", "\xEF\xBB\xBFtext\n"},
      {"ByteOrderMarkAndCrLf", "\xEF\xBB\xBFHello\r\nworld\r\n", "\xEF\xBB\xBFHello\r\nworld\r\n"},
      {"ByteOrderMarkAlone", "\xEF\xBB\xBF", "\xEF\xBB\xBF\r\n"},
      {"ByteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBFx\n", "\xEF\xBB\xBF\xEF\xBB\xBFx\n"},
      {"UFFFEFirst", "\xEF\xBF\xBEtext\r\n", "\xEF\xBF\xBEtext\r\n"},
      {"UFFFEThenByteOrderMark", "\xEF\xBF\xBE\xEF\xBB\xBF\n", "\xEF\xBF\xBE\xEF\xBB\xBF\n"},
      {"MegabyteLine", megabyteLine + "\r\n", megabyteLine + "\r\n"},
      {"MegabyteLineWithoutBreak", megabyteLine, megabyteLine + "\r\n"},
      {"MegabyteMixedLine", megabyteMixedLine + "\n" + megabyteMixedLine,
       megabyteMixedLine + "\n" + megabyteMixedLine + "\n"},
  };
}

// gtest prints only the case name, so a megabyte parameter never reaches the output.
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class Utf8FileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Utf8FileRoundTrip, OpenThenSaveGivesTheseBytes) {
  const Document document = DecodeDocument(GetParam().file, Utf8Charset());
  // The text is what decoding the file gives, less the final break.
  std::u16string shown = DecodeText(GetParam().file, Utf8Charset());
  // The break is removed by its byte count. That count equals its UTF-16 length because CR and LF
  // are single units in both.
  if (document.finalBreak) shown.resize(shown.size() - LineBreakBytes(*document.finalBreak).size());
  EXPECT_TRUE(document.text.Text() == shown);
  const std::string saved = EncodeDocument(document, Utf8Charset());
  // Keep a megabyte of bytes out of the failure message.
  ASSERT_EQ(saved.size(), GetParam().saved.size());
  EXPECT_TRUE(saved == GetParam().saved) << ::testing::PrintToString(saved.substr(0, 200));
  // Whatever was opened, the saved file is a fixed point.
  EXPECT_TRUE(EncodeDocument(DecodeDocument(saved, Utf8Charset()), Utf8Charset()) == saved);
}

// Each case is named after its name field, for example
// Table/Utf8FileRoundTrip.OpenThenSaveGivesTheseBytes/EmptyFile.
INSTANTIATE_TEST_SUITE_P(Table, Utf8FileRoundTrip, ::testing::ValuesIn(Utf8RoundTrips()),
                         [](const auto& info) { return info.param.name; });

struct Opened {
  const char* name;
  std::string file;
  std::u16string text;
  LineBreak lineBreak;
  std::optional<LineBreak> finalBreak;
};

void PrintTo(const Opened& c, std::ostream* out) { *out << c.name; }

class OpenedDocument : public ::testing::TestWithParam<Opened> {};

// What the text box shows, the break Enter inserts and the break a save appends.
TEST_P(OpenedDocument, ShowsTheTextExactlyWithoutTheFinalBreak) {
  const Document document = DecodeDocument(GetParam().file, Utf8Charset());
  EXPECT_EQ(document.text.Text(), GetParam().text);
  EXPECT_EQ(document.lineBreak, GetParam().lineBreak);
  EXPECT_EQ(document.finalBreak, GetParam().finalBreak);
}

// This is an empty optional, for table rows whose file has no final break.
constexpr std::optional<LineBreak> kNone;

// With no break or a tie, CR LF is chosen, as in Empty, NoBreak and MixedTieGoesToCrLf. Only one
// trailing break is hidden, and a lone CR after an LF counts as the final break.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenedDocument,
    ::testing::Values(
        Opened{"Empty", "", u"", LineBreak::CrLf, kNone},
        Opened{"CrLfAlone", "\r\n", u"", LineBreak::CrLf, LineBreak::CrLf},
        Opened{"NoBreak", "abc", u"abc", LineBreak::CrLf, kNone},
        Opened{"Lf", "a\nb\n", u"a\nb", LineBreak::Lf, LineBreak::Lf},
        Opened{"Cr", "a\rb", u"a\rb", LineBreak::Cr, kNone},
        Opened{"OnlyOneFinalBreakHidden", "a\r\n\r\n", u"a\r\n", LineBreak::CrLf, LineBreak::CrLf},
        Opened{"MixedMostlyCr", "a\r\nb\nc\rd\r", u"a\r\nb\nc\rd", LineBreak::Cr, LineBreak::Cr},
        Opened{"MixedTieGoesToCrLf", "a\r\nb\nc", u"a\r\nb\nc", LineBreak::CrLf, kNone},
        Opened{"StrayCrBeforeCrLf", "a\r\r\nb\r\n", u"a\r\r\nb", LineBreak::CrLf, LineBreak::CrLf},
        Opened{"FinalLoneCrAfterLf", "a\n\r", u"a\n", LineBreak::Lf, LineBreak::Cr},
        Opened{"ByteOrderMarkKept", "\xEF\xBB\xBFx\n", u"\uFEFFx", LineBreak::Lf, LineBreak::Lf},
        // Not taken for a byte-order mark that swaps the bytes of what follows.
        Opened{"UFFFEFirstKept", "\xEF\xBF\xBEx\u00e9", u"\uFFFEx\u00e9", LineBreak::CrLf, kNone},
        Opened{"NoBreakSpaceKept", "\xC2\xA0\n", u"\u00A0", LineBreak::Lf, LineBreak::Lf}),
    [](const auto& info) { return std::string(info.param.name); });

// The most frequent break of files long enough to be counted in blocks, with a CR LF across every
// possible place where one block ends and the next begins.
TEST(OpenedDocumentLineBreak, IsTheMostFrequentWhereverTheBreaksFall) {
  struct Mix {
    int crLf, lf, cr;
    LineBreak expected;
  };
  // The cases show the tie order: CR LF wins a three-way tie, LF beats CR at 3, 5, 5, and a file
  // with no breaks gets CR LF.
  for (const Mix mix : {Mix{5, 4, 4, LineBreak::CrLf}, Mix{4, 5, 4, LineBreak::Lf},
                        Mix{4, 4, 5, LineBreak::Cr}, Mix{5, 5, 5, LineBreak::CrLf},
                        Mix{3, 5, 5, LineBreak::Lf}, Mix{0, 0, 0, LineBreak::CrLf}}) {
    // Each extra byte of padding shifts every break one byte further. Over 40 shifts, a CR LF
    // falls at each offset within a 40-byte span. With no padding, the first CR sits at offset 13
    // and its LF at 14.
    for (std::size_t padding = 0; padding < 40; ++padding) {
      std::string file(padding, 'x');
      for (int i = 0; i < mix.crLf; ++i) file += std::string(13 + i, 'a') + "\r\n";
      for (int i = 0; i < mix.lf; ++i) file += std::string(7 + i, 'b') + "\n";
      for (int i = 0; i < mix.cr; ++i) file += std::string(11 + i, 'c') + "\r";
      // The trailing "end" keeps the last CR from being the file's final break, so every break in
      // the mix is counted.
      file += "end";
      ASSERT_EQ(DecodeDocument(file, Utf8Charset()).lineBreak, mix.expected)
          << mix.crLf << " " << mix.lf << " " << mix.cr << " after " << padding;
    }
  }
}

struct Saved {
  const char* name;
  std::u16string text;
  LineBreak lineBreak;
  std::optional<LineBreak> finalBreak;
  // These are the bytes a save must write for the text and the two break settings.
  std::string bytes;
};

void PrintTo(const Saved& c, std::ostream* out) { *out << c.name; }

class SavedDocument : public ::testing::TestWithParam<Saved> {};

TEST_P(SavedDocument, WritesExactlyTheseBytes) {
  const Saved& c = GetParam();
  // The FinalBreakOverStyle row shows that a set finalBreak is appended in place of lineBreak.
  EXPECT_EQ(
      EncodeDocument(ReaderOf(c.text), AppendedBreak(c.lineBreak, c.finalBreak), Utf8Charset()),
      c.bytes);
}

// A save always appends one break, even when the text already ends in one. Pasted breaks and
// U+2028, U+2029 and U+0085 are written as they stand, not as breaks.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedDocument,
    ::testing::Values(
        Saved{"NewEmpty", u"", LineBreak::CrLf, kNone, "\r\n"},
        Saved{"NewTwoLines", u"a\r\nb", LineBreak::CrLf, kNone, "a\r\nb\r\n"},
        Saved{"EndingInBreakGetsAnother", u"a\r\n", LineBreak::CrLf, kNone, "a\r\n\r\n"},
        Saved{"LfStyle", u"a\nb", LineBreak::Lf, kNone, "a\nb\n"},
        Saved{"CrStyle", u"a\rb", LineBreak::Cr, kNone, "a\rb\r"},
        Saved{"EmptyLf", u"", LineBreak::Lf, kNone, "\n"},
        Saved{"FinalBreakOverStyle", u"a\r\nb", LineBreak::CrLf, LineBreak::Lf, "a\r\nb\n"},
        Saved{"PastedBreaksStayAsTheyAre", u"a\r\nb\rc\nd", LineBreak::Lf, kNone, "a\r\nb\rc\nd\n"},
        Saved{"SeparatorsAreNotBreaks", u"a\u2028b\u2029c\u0085d", LineBreak::Lf, kNone,
              "a\xE2\x80\xA8"
              "b\xE2\x80\xA9"
              "c\xC2\x85"
              "d\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text box hands its text over in stretches of its own choosing; a stretch may end inside a
// CR LF, a surrogate pair or a character set's shift state, and the file must not show where.
TEST(SavedDocumentInStretches, EveryCutGivesTheBytesOfTheWhole) {
  // The yen sign puts ISO-2022-JP into a shift state of its own that the "c" after it keeps.
  const std::u16string text = u"a\r\n\U0001D11E\u00e9\xDC80\r\xD800z\u3042\u00A5c\u67E5";
  // The four cover UTF-8, a single-byte set, a multibyte set and a stateful set.
  for (const char* name : {"UTF-8", "ISO-8859-1", "EUC-JP", "ISO-2022-JP"}) {
    const Charset charset{name};
    // The reference output comes from handing over the whole text in one stretch.
    const std::string whole = EncodeDocument(ReaderOf(text), LineBreak::CrLf, charset);
    // The text is 14 UTF-16 units long, so every pair with cut ≤ second gives 120 splits per
    // charset. Those include empty stretches, cuts through the pair for U+1D11E, and cuts between
    // CR and LF.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second = cut; second <= text.size(); ++second) {
        // The && chain stops handing over stretches as soon as the visitor returns false.
        const TextReader stretches = [&](const text::ChunkVisitor& visitor) {
          const std::u16string_view all(text);
          return visitor(all.substr(0, cut)) && visitor(all.substr(cut, second - cut)) &&
                 visitor(all.substr(second));
        };
        ASSERT_EQ(EncodeDocument(stretches, LineBreak::CrLf, charset), whole)
            << name << " cut at " << cut << " and " << second;
      }
    }
  }
}

TEST(SavedDocumentInStretches, AWriterThatFailsStopsTheSave) {
  int calls = 0;
  // 1 << 20 units in 4096-unit chunks make 256 chunks, so a single writer call shows the encoder
  // stopped at the first refusal.
  const std::u16string text(1 << 20, u'x');
  const TextReader reader = [&](const text::ChunkVisitor& visitor) {
    for (std::size_t at = 0; at < text.size(); at += 4096) {
      if (!visitor(std::u16string_view(text).substr(at, 4096))) return false;
    }
    return true;
  };
  // With a writer given, EncodeDocument returns whether the save completed, so a refused write
  // makes it false.
  EXPECT_FALSE(EncodeDocument(reader, LineBreak::CrLf, Utf8Charset(), [&](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

TEST(OtherCharsets, Latin1FileComesBackAndUnrepresentableCharactersAreReplaced) {
  const Charset latin1{"ISO-8859-1"};
  // Latin-1 maps each byte to the code point of the same value, so NUL, 0xA0 and 0xFF all come
  // back. The final LF becomes the hidden final break.
  const std::string file = "caf\xE9\n\xA0\xFF\0\n"s;
  const Document document = DecodeDocument(file, latin1);
  EXPECT_EQ(document.text.Text(), u"caf\u00E9\n\u00A0\u00FF\0"s);
  EXPECT_EQ(document.lineBreak, LineBreak::Lf);
  EXPECT_EQ(EncodeDocument(document, latin1), file);

  // The euro sign has no Latin-1 byte and is written as "?". The LF inside the text is kept, and
  // CR LF is appended.
  EXPECT_EQ(EncodeDocument(ReaderOf(u"5 \u20AC\n\u00E9"), LineBreak::CrLf, latin1),
            "5 ?\n\xE9\r\n");
}

TEST(OtherCharsets, MultibyteCharsetKeepsMixedBreaks) {
  const Charset eucJp{"EUC-JP"};
  const std::string file = "\xA4\xA2\r\n\xFF\xA4\xA4\n";
  const Document document = DecodeDocument(file, eucJp);
  // The undecodable 0xFF is held as the lone unit 0xDCFF, so encoding can write the original byte
  // back.
  EXPECT_EQ(document.text.Text(), u"\u3042\r\n\xDCFF\u3044");
  EXPECT_EQ(EncodeDocument(document, eucJp), file);
}

// Files of several megabytes are decoded a block of lines at a time; undecodable bytes on either
// side of where a block ends, and a multi-byte character there, still come back.
TEST(OtherCharsets, LargeFilesComeBackAcrossBlocks) {
  struct Case {
    const char* charset;
    std::string line;
  };
  for (const Case& c :
       {Case{"CP1252", "caf\xE9 \x81\x8D end\r\n"}, Case{"EUC-JP", "\xA4\xA2\xFF\xA4\xA4 \xA4\r\n"},
        Case{"ISO-2022-JP", "\x1B$B$\"\x1B(B x\n"}}) {
    SCOPED_TRACE(c.charset);
    std::string file;
    while (file.size() < (std::size_t{5} << 20)) file += c.line;
    // The trailing 0xFF is undecodable and has no break after it. The save must keep it and then
    // append the line's own break.
    file += "\xFF";
    const Document document = DecodeDocument(file, Charset{c.charset});
    const std::string saved = EncodeDocument(document, Charset{c.charset});
    // The ISO-2022-JP line ends in LF and the other two in CR LF, so the appended break follows
    // the line.
    const std::string appended = c.line.ends_with("\r\n") ? "\r\n" : "\n";
    ASSERT_EQ(saved.size(), file.size() + appended.size());
    EXPECT_TRUE(saved == file + appended);
  }
}

}  // namespace
}  // namespace editor
