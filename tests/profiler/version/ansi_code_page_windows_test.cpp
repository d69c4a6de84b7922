// The ANSI code page on Windows is GetACP()'s, which Wine takes from the locale (LANG). Each
// fixture holds for one code page and skips under any other, unless OSTIV_EXPECT_ACP names its
// code page: the run made for it must not pass by skipping.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "version/ansi_code_page.h"

namespace {

template <UINT CodePage>
class AnsiCodePageTest : public testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() == CodePage) return;
    const char* expected = std::getenv("OSTIV_EXPECT_ACP");
    if (expected != nullptr && std::to_string(CodePage) == expected) {
      FAIL() << "ANSI code page " << GetACP() << ", expected " << CodePage;
    }
    GTEST_SKIP() << "ANSI code page " << GetACP() << ", not " << CodePage;
  }
};

using WesternCodePage = AnsiCodePageTest<1252>;
using JapaneseCodePage = AnsiCodePageTest<932>;

TEST_F(WesternCodePage, DecodesEveryByteInItsPlace) {
  const std::u16string text = Module2::AnsiToUtf16(std::string("A\x80\xE4\0z\0", 6));
  EXPECT_EQ(text, std::u16string(u"A\u20AC\u00E4\0z\0", 6));
}

TEST_F(WesternCodePage, EncodesWholeCharactersWithinTheLimit) {
  struct Case {
    const char* utf8;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"Service Pack \xE2\x82\xAC\xC3\xA4", 127, "Service Pack \x80\xE4"},
      // Not in the code page: '?' rather than a look-alike ("a" for "\xC4\x81").
      {"\xE6\x97\xA5\xC4\x81", 127, "??"},
      {"\xFF"
       "b",
       127, "?b"},
      {"abc", 2, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Module2::Utf8ToAnsi(c.utf8, c.maxBytes), c.expected) << c.utf8;
  }
}

TEST_F(JapaneseCodePage, DecodesDoubleByteCharactersAndMarksBrokenOnes) {
  // A lead byte before a byte that cannot follow it, and one cut off by the end of the field:
  // each stands for one U+FFFD, and what follows is read afresh.
  const std::u16string text = Module2::AnsiToUtf16(
      "\x82\xA0"
      "a\x82 \x93\xFA\x82");
  EXPECT_EQ(text, u"\u3042a\uFFFD \u65E5\uFFFD");
}

TEST_F(JapaneseCodePage, EncodesWholeCharactersWithinTheLimit) {
  // "\u3042\u65E5" takes four bytes: with room for three, the second character is left out
  // whole rather than cut after its lead byte.
  EXPECT_EQ(Module2::Utf8ToAnsi("\xE3\x81\x82\xE6\x97\xA5", 3), "\x82\xA0");
  EXPECT_EQ(Module2::Utf8ToAnsi("\xE3\x81\x82\xC3\xA4x", 127), "\x82\xA0?x");
}

}  // namespace
