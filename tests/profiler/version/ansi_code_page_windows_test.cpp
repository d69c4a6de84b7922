// The ANSI code page on Windows is GetACP()'s. Wine takes it from LANG when its server starts;
// these cases hold for the Western European code page that an English or C.UTF-8 LANG gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "version/ansi_code_page.h"

namespace {

class WesternCodePage : public testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 1252";
  }
};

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
      {"\xFF" "b", 127, "?b"},
      {"abc", 2, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Module2::Utf8ToAnsi(c.utf8, c.maxBytes), c.expected) << c.utf8;
  }
}

}  // namespace
