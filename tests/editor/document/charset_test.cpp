#include "document/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <random>
#include <string>

#include "text/storage_form.h"

namespace editor {
namespace {

using namespace std::string_literals;

Charset Named(const char* name) { return Charset{name}; }

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string text;
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

// Decoding gives the expected text, and encoding that text gives back the bytes.
TEST_P(Utf8Decoding, DecodesAndComesBackByteForByte) {
  const Utf8Case& c = GetParam();
  const std::u16string text = DecodeText(c.bytes, Utf8Charset());
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(EncodeText(text, Utf8Charset()), c.bytes);
  // Straight into the engine's form, the same text.
  EXPECT_EQ(text::FromStorageForm(DecodeToStorage(std::string(c.bytes), Utf8Charset())), c.text);
}

// A valid UTF-8 file's bytes become the engine's buffer as they are: no copy of a large file.
TEST(Utf8Storage, ValidTextIsTheVeryBufferGiven) {
  std::string bytes = "plain \xC2\xA0\xE2\x82\xAC \xF0\x9D\x84\x9E text and a line of its own\r\n";
  const std::string expected = bytes;
  const char* const buffer = bytes.data();
  const std::string storage = DecodeToStorage(std::move(bytes), Utf8Charset());
  EXPECT_EQ(storage, expected);
  EXPECT_EQ(static_cast<const void*>(storage.data()), static_cast<const void*>(buffer));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"Ascii", "plain text", u"plain text"}, Utf8Case{"Nul", "a\0b\0"s, u"a\0b\0"s},
        Utf8Case{"NoBreakSpace", "\xC2\xA0", u"\u00A0"},
        Utf8Case{"Euro", "\xE2\x82\xAC", u"\u20AC"},
        Utf8Case{"LineSeparator", "\xE2\x80\xA8", u"\u2028"},
        Utf8Case{"ByteOrderMarkStays", "\xEF\xBB\xBFx", u"\uFEFFx"},
        Utf8Case{"Supplementary", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        Utf8Case{"LoneContinuations", "\x80\xBF", u"\xDC80\xDCBF"},
        Utf8Case{"OverlongSlash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\xAF", u"\xDCF0\xDC80\xDC80\xDCAF"},
        Utf8Case{"EncodedHighSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        Utf8Case{"EncodedLowSurrogate", "\xED\xBF\xBF", u"\xDCED\xDCBF\xDCBF"},
        Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        Utf8Case{"NeverValidBytes", "\xF5\xF8\xFE\xFF", u"\xDCF5\xDCF8\xDCFE\xDCFF"},
        Utf8Case{"TruncatedAtEnd", "ab\xE2\x82", u"ab\xDCE2\xDC82"},
        Utf8Case{"TruncatedBeforeAscii", "\xF0\x9F\x98x", u"\xDCF0\xDC9F\xDC98x"},
        Utf8Case{"ValidAfterInvalid", "\xFF\xC3\xA9", u"\xDCFF\u00E9"},
        // Crosses the eight-byte ASCII step with a sequence in the middle.
        Utf8Case{"AsciiRunsAroundSequences", "abcdefg\xC3\xA9hijklmnopqrst\xFFuvwxyz01",
                 u"abcdefg\u00E9hijklmnopqrst\xDCFFuvwxyz01"},
        Utf8Case{"Latin1Text", "caf\xE9", u"caf\xDCE9"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every one- and two-byte file, and many random longer ones, come back byte for byte.
TEST(Utf8RoundTrip, EveryShortByteSequenceAndRandomOnesSurvive) {
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes += static_cast<char>(second);
      ASSERT_EQ(EncodeText(DecodeText(bytes, Utf8Charset()), Utf8Charset()), bytes)
          << first << " " << second;
    }
  }
  std::mt19937 random(20040101);
  // Lead and continuation bytes are drawn often, so that near-valid sequences are common.
  const std::string interesting =
      "\x80\xBF\xC0\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF"
      "a\r\n\0"s;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 12, '\0');
    for (char& byte : bytes) {
      byte = random() % 2 ? interesting[random() % interesting.size()]
                          : static_cast<char>(random() % 256);
    }
    ASSERT_EQ(EncodeText(DecodeText(bytes, Utf8Charset()), Utf8Charset()), bytes);
  }
}

struct EncodingCase {
  const char* name;
  std::u16string text;
  std::string bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class Utf8Encoding : public ::testing::TestWithParam<EncodingCase> {};

// Text the user typed or pasted, which no decoding gives.
TEST_P(Utf8Encoding, WritesTheExpectedBytes) {
  EXPECT_EQ(EncodeText(GetParam().text, Utf8Charset()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Encoding,
    ::testing::Values(EncodingCase{"LoneHighSurrogate", u"a\xD800z", "a?z"},
                      EncodingCase{"HighSurrogateAtEnd", u"a\xDBFF", "a?"},
                      EncodingCase{"LoneLowSurrogateAboveEscapes", u"\xDD00\xDFFF", "??"},
                      EncodingCase{"PairInWrongOrder", u"\xDE00\xD800", "??"},
                      EncodingCase{"EscapeWrittenAsItsByte", u"\xDC80\xDCFF", "\x80\xFF"},
                      EncodingCase{"LineBreaksUntouched", u"a\r\nb\rc\n", "a\r\nb\rc\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Latin1, EveryByteIsACharacterAndComesBack) {
  std::string bytes;
  std::u16string expected;
  for (int value = 0; value < 256; ++value) {
    bytes += static_cast<char>(value);
    expected += static_cast<char16_t>(value);
  }
  const std::u16string text = DecodeText(bytes, Named("ISO-8859-1"));
  EXPECT_EQ(text, expected);
  EXPECT_EQ(EncodeText(text, Named("ISO-8859-1")), bytes);
}

TEST(Latin1, CharactersItCannotHoldBecomeQuestionMarks) {
  EXPECT_EQ(EncodeText(u"5 \u20AC, \U0001D11E and \u00E9", Named("ISO-8859-1")), "5 ?, ? and \xE9");
}

// CP1252 leaves five bytes undefined: iconv refuses them, and they must still come back.
TEST(Cp1252, UndefinedBytesComeBack) {
  const std::string bytes = "\x80 \x81\x8D\x8F\x90\x9D end";
  const std::u16string text = DecodeText(bytes, Named("CP1252"));
  EXPECT_EQ(text, u"\u20AC \xDC81\xDC8D\xDC8F\xDC90\xDC9D end");
  EXPECT_EQ(EncodeText(text, Named("CP1252")), bytes);
}

TEST(EucJp, MultibyteTextInvalidBytesAndUnrepresentableCharacters) {
  const std::string bytes = "\xA4\xA2x\xFF\xA4";  // あ, x, an invalid byte, a cut-off sequence
  const std::u16string text = DecodeText(bytes, Named("EUC-JP"));
  EXPECT_EQ(text, u"\u3042x\xDCFF\xDCA4");
  EXPECT_EQ(EncodeText(text, Named("EUC-JP")), bytes);
  EXPECT_EQ(EncodeText(u"\u3042\u20AC\u3044", Named("EUC-JP")), "\xA4\xA2?\xA4\xA4");
}

// A sequence that decodes to a character whose own encoding is other bytes (a second code for
// the same character, a letter and mark that decode as one) would be rewritten by a save; it
// is kept as it was, as escaped bytes or as the characters that give back its bytes.
struct ExactCase {
  const char* name;
  const char* charset;
  std::string bytes;
  std::u16string text;
};

void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

class ExactBytes : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactBytes, OpenThenSaveGivesBackTheBytes) {
  const ExactCase& c = GetParam();
  const std::u16string text = DecodeText(c.bytes, Named(c.charset));
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(EncodeText(text, Named(c.charset)), c.bytes);
  EXPECT_EQ(text::FromStorageForm(DecodeToStorage(std::string(c.bytes), Named(c.charset))), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    LegacyCharsets, ExactBytes,
    testing::Values(
        ExactCase{"Big5SecondCode", "BIG5", "\xA4\x40 \xF9\xFA\n", u"\u4E00 \xDCF9\xDCFA\n"},
        ExactCase{"Big5HkscsSecondCode", "BIG5-HKSCS", "\xA4\x40\xA2\x7E\xF9\xFA",
                  u"\u4E00\xDCA2\xDC7E\u256D"},
        ExactCase{"TcvnLetterAndMark", "TCVN5712-1", "ca\xB3 \xB8", u"ca\u0301 \u00E1"},
        ExactCase{"Cp932SecondCode", "CP932", "\x82\xA0\r\n\x82\xA0\xEE\x40\xFB\x5C\r\n\x82\xA0",
                  u"\u3042\r\n\u3042\xDCEE\xDC40\u72BE\r\n\u3042"},
        ExactCase{"Cp932PlainText", "CP932", "\x82\xA0\x82\xA2\r\n", u"\u3042\u3044\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnknownCharset, IsTakenAsUtf8) {
  EXPECT_EQ(DecodeText("\xC3\xA9\xFF", Named("NO-SUCH-CHARSET")), u"\u00E9\xDCFF");
  EXPECT_EQ(EncodeText(u"\u00E9\xDCFF", Named("NO-SUCH-CHARSET")), "\xC3\xA9\xFF");
}

class LocaleGuard {
 public:
  LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(LocaleCharset, PlainAsciiLocaleMeansUtf8) {
  LocaleGuard guard;
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_TRUE(IsUtf8(LocaleCharset())) << LocaleCharset().name;
}

TEST(LocaleCharset, FollowsTheLocale) {
  LocaleGuard guard;
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_EQ(LocaleCharset().name, "UTF-8");
}

}  // namespace
}  // namespace editor
