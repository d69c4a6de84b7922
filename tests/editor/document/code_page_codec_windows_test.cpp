// Text in the platform's code pages, asked for by name whatever the program's own code page is.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/charset.h"

namespace {

using editor::Charset;
using editor::DecodeText;
using editor::EncodeText;

// Western, Cyrillic, and the double-byte code pages of Japan, China, Korea and Taiwan.
const unsigned kCodePages[] = {1252, 1251, 932, 936, 949, 950};

Charset CodePage(unsigned id) { return Charset{"CP" + std::to_string(id)}; }

class EveryCodePage : public testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    if (!IsValidCodePage(GetParam())) GTEST_SKIP() << "no code page " << GetParam();
  }
};

// Every single byte and every pair of bytes, then random bytes: whatever the platform makes of
// them, saving writes the same bytes back.
TEST_P(EveryCodePage, EveryByteSequenceComesBackUnchanged) {
  const Charset charset = CodePage(GetParam());
  std::string singles;
  for (int byte = 0; byte < 256; ++byte) singles += static_cast<char>(byte);
  std::string pairs;
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      pairs += static_cast<char>(lead);
      pairs += static_cast<char>(trail);
    }
  }
  std::mt19937 random(GetParam());
  std::string noise(1 << 16, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  for (const std::string* bytes : {&singles, &pairs, &noise}) {
    EXPECT_EQ(EncodeText(DecodeText(*bytes, charset), charset), *bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryCodePage, testing::ValuesIn(kCodePages));

TEST(CodePageCodec, DecodesValidTextAndEscapesOnlyTheBadBytes) {
  struct Case {
    unsigned codePage;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {1252, "\x80\xE4", u"\u20AC\u00E4"},
      {932, "\x82\xA0\x93\xFA", u"\u3042\u65E5"},
      // A lead byte before a byte that cannot follow it: only the lead byte is escaped.
      {932, "\x82 x", u"\xDC82 x"},
      {932, "x\x82", u"x\xDC82"},
      {1251, "\xC4\xE0", u"\u0414\u0430"},
  };
  for (const Case& c : cases) {
    if (!IsValidCodePage(c.codePage)) continue;
    EXPECT_EQ(DecodeText(c.bytes, CodePage(c.codePage)), c.text) << c.codePage << " " << c.bytes;
  }
}

// The platform's standard conversion: a best-fit look-alike where it has one, else '?'.
TEST(CodePageCodec, CharactersTheCodePageLacksAreWrittenAsThePlatformConvertsThem) {
  struct Case {
    unsigned codePage;
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {1252, u"\u0100\u0141", "AL"},
      {1252, u"\u00E4\u3042x", "\xE4?x"},
      // No code page of one- and two-byte characters holds a character beyond U+FFFF.
      {1251, u"\U0001F600x", "?x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeText(c.text, CodePage(c.codePage)), c.bytes) << c.codePage;
  }
}

TEST(CodePageCodec, UnknownNamesAreReadAsUtf8) {
  for (const char* name : {"CP65001", "CP99999", "CP", "X-UNKNOWN"}) {
    EXPECT_EQ(DecodeText("\xC3\xA4", Charset{name}), u"\u00E4") << name;
  }
}

}  // namespace
