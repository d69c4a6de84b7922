#include "document/document_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor {
namespace {

using namespace std::string_literals;

struct RoundTrip {
  std::string name;
  std::string file;
  std::string saved;  // the bytes after opening the file and saving it unedited
};

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

std::vector<RoundTrip> Utf8RoundTrips() {
  const std::string megabyteLine = Repeat("0123456789abcdef", 1 << 20);
  const std::string megabyteMixedLine =
      Repeat("a\xC2\xA0\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF\x80 ", 1 << 20);
  std::string everyByteButCr;
  for (int value = 0; value < 256; ++value) {
    if (value != '\r') everyByteButCr += static_cast<char>(value);
  }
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
      {"MixedFirstLf", "a\nb\r\nc\rd\n", "a\nb\nc\nd\n"},
      {"MixedFirstCrLf", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
      {"MixedFirstLoneCr", "a\r\r\nb\n", "a\r\rb\r"},
      {"LfThenCrAtEnd", "a\n\r", "a\n\n"},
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
      {"MegabyteLine", megabyteLine + "\r\n", megabyteLine + "\r\n"},
      {"MegabyteLineWithoutBreak", megabyteLine, megabyteLine + "\r\n"},
      {"MegabyteMixedLine", megabyteMixedLine + "\n" + megabyteMixedLine,
       megabyteMixedLine + "\n" + megabyteMixedLine + "\n"},
  };
}

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class Utf8FileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Utf8FileRoundTrip, OpenThenSaveGivesTheseBytes) {
  const Document document = DecodeDocument(GetParam().file, Utf8Charset());
  const std::string saved = EncodeDocument(document, Utf8Charset());
  // Keep a megabyte of bytes out of the failure message.
  ASSERT_EQ(saved.size(), GetParam().saved.size());
  EXPECT_TRUE(saved == GetParam().saved) << ::testing::PrintToString(saved.substr(0, 200));
  // Whatever was opened, the saved file is a fixed point.
  EXPECT_TRUE(EncodeDocument(DecodeDocument(saved, Utf8Charset()), Utf8Charset()) == saved);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8FileRoundTrip, ::testing::ValuesIn(Utf8RoundTrips()),
                         [](const auto& info) { return info.param.name; });

struct Opened {
  const char* name;
  std::string file;
  std::u16string text;
  LineBreak lineBreak;
};

void PrintTo(const Opened& c, std::ostream* out) { *out << c.name; }

class OpenedDocument : public ::testing::TestWithParam<Opened> {};

// What the text box shows and which style a later save uses.
TEST_P(OpenedDocument, ShowsTheTextWithoutTheFinalBreak) {
  const Document document = DecodeDocument(GetParam().file, Utf8Charset());
  EXPECT_EQ(document.text, GetParam().text);
  EXPECT_EQ(document.lineBreak, GetParam().lineBreak);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenedDocument,
    ::testing::Values(Opened{"Empty", "", u"", LineBreak::CrLf},
                      Opened{"CrLfAlone", "\r\n", u"", LineBreak::CrLf},
                      Opened{"NoBreak", "abc", u"abc", LineBreak::CrLf},
                      Opened{"Lf", "a\nb\n", u"a\nb", LineBreak::Lf},
                      Opened{"Cr", "a\rb", u"a\nb", LineBreak::Cr},
                      Opened{"OnlyOneFinalBreakRemoved", "a\r\n\r\n", u"a\n", LineBreak::CrLf},
                      Opened{"Mixed", "a\r\nb\nc\rd\r", u"a\nb\nc\nd", LineBreak::CrLf},
                      Opened{"NoBreakSpaceKept", "\xC2\xA0\n", u"\u00A0", LineBreak::Lf}),
    [](const auto& info) { return std::string(info.param.name); });

struct Saved {
  const char* name;
  Document document;
  std::string bytes;
};

void PrintTo(const Saved& c, std::ostream* out) { *out << c.name; }

class SavedDocument : public ::testing::TestWithParam<Saved> {};

TEST_P(SavedDocument, WritesExactlyTheseBytes) {
  EXPECT_EQ(EncodeDocument(GetParam().document, Utf8Charset()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavedDocument,
    ::testing::Values(
        Saved{"NewEmpty", Document{}, "\r\n"},
        Saved{"NewTwoLines", Document{u"a\nb", LineBreak::CrLf}, "a\r\nb\r\n"},
        Saved{"EndingInBreakGetsAnother", Document{u"a\n", LineBreak::CrLf}, "a\r\n\r\n"},
        Saved{"LfStyle", Document{u"a\nb", LineBreak::Lf}, "a\nb\n"},
        Saved{"CrStyle", Document{u"a\nb", LineBreak::Cr}, "a\rb\r"},
        Saved{"EmptyLf", Document{u"", LineBreak::Lf}, "\n"},
        Saved{"PastedBreaksTakeTheStyle", Document{u"a\r\nb\rc\nd", LineBreak::Lf}, "a\nb\nc\nd\n"},
        Saved{"SeparatorsAreNotBreaks", Document{u"a\u2028b\u2029c\u0085d", LineBreak::Lf},
              "a\xE2\x80\xA8"
              "b\xE2\x80\xA9"
              "c\xC2\x85"
              "d\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OtherCharsets, Latin1FileComesBackAndUnrepresentableCharactersAreReplaced) {
  const Charset latin1{"ISO-8859-1"};
  const std::string file = "caf\xE9\n\xA0\xFF\0\n"s;
  const Document document = DecodeDocument(file, latin1);
  EXPECT_EQ(document.text, u"caf\u00E9\n\u00A0\u00FF\0"s);
  EXPECT_EQ(document.lineBreak, LineBreak::Lf);
  EXPECT_EQ(EncodeDocument(document, latin1), file);

  EXPECT_EQ(EncodeDocument(Document{u"5 \u20AC\n\u00E9", LineBreak::CrLf}, latin1),
            "5 ?\r\n\xE9\r\n");
}

TEST(OtherCharsets, MultibyteCharsetWritesBreaksInTheStyle) {
  const Charset eucJp{"EUC-JP"};
  const std::string file = "\xA4\xA2\r\n\xFF\xA4\xA4\n";
  const Document document = DecodeDocument(file, eucJp);
  EXPECT_EQ(document.text, u"\u3042\n\xDCFF\u3044");
  EXPECT_EQ(EncodeDocument(document, eucJp), "\xA4\xA2\r\n\xFF\xA4\xA4\r\n");
}

}  // namespace
}  // namespace editor
