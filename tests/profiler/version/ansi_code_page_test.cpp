/*
 * Tests conversion between the ANSI code page and UTF-16 (AnsiToUtf16) and from UTF-8 to the code
 * page within a byte limit (Utf8ToAnsi). The code page is chosen by setting LC_ALL, and LOCPATH
 * where needed, through EnvironmentGuard. UTF-8 decoding runs as a parameterised suite over
 * Utf8Cases. A Latin-1 fixture compiles its own locale with localedef once per suite and skips, or
 * fails in CI, when that is impossible. The last tests go through StoreCsdVersion and
 * GetVersionDetails with a FakeVersionService installed, so that the service-pack field is seen in
 * code-page bytes on the way in and decoded on the way out.
 */
#include "version/ansi_code_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "environment_guard.h"
#include "fake_version_service.h"
#include "running_in_ci.h"
#include "version/get_version_ex.h"
#include "version/module2.h"

namespace Module2 {
namespace {

using ostiv::test::EnvironmentGuard;

// The name labels the parameterised test; bytes may hold embedded NULs, hence std::string rather
// than a C string.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u16string text;
};

// Lets gtest print a failing case by its name instead of dumping raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

using namespace std::string_literals;

// Every byte yields at least one character and a NUL byte always yields U+0000 in its place, so
// the first U+0000 of the text marks where the service-pack text ends.
const DecodeCase Utf8Cases[] = {
    {"Ascii", "Service Pack 2", u"Service Pack 2"},
    {"TwoByte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
    {"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
    {"FourByteBecomesSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"NulKeepsItsPlace", "a\0b\0"s, u"a\0b\0"s},
    {"StrayContinuation", "\x80z", u"\uFFFDz"},
    {"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"CutShortBeforeNul", "\xE2\x82\0x"s, u"\uFFFD\uFFFD\0x"s},
    {"CutShortAtEnd", "ab\xF0\x9F\x98", u"ab\uFFFD\uFFFD\uFFFD"},
};

class AnsiCodePageUtf8 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AnsiCodePageUtf8, DecodesEveryByte) {
  EnvironmentGuard environment;
  // Each case is decoded under a UTF-8 locale, so the expected text follows UTF-8 rules, including
  // one U+FFFD for each byte of a malformed sequence.
  environment.Set("LC_ALL", "C.UTF-8");
  EXPECT_EQ(AnsiToUtf16(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AnsiCodePageUtf8, ::testing::ValuesIn(Utf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiCodePage, PlainAsciiLocaleReadsUtf8) {
  EnvironmentGuard environment;
  environment.Set("LC_ALL", "C");
  // Even the plain "C" locale is read as UTF-8, and Utf8ToAnsi passes the same bytes through
  // unchanged.
  EXPECT_EQ(AnsiToUtf16("caf\xC3\xA9"), u"caf\u00E9");
  EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9", 10), "caf\xC3\xA9");
}

TEST(AnsiCodePage, Utf8EncodingKeepsWholeCharacters) {
  EnvironmentGuard environment;
  environment.Set("LC_ALL", "C.UTF-8");
  EXPECT_EQ(Utf8ToAnsi("ab\xC3\xA9", 4), "ab\xC3\xA9");
  // The byte limit never splits a character. "ab\xC3\xA9" is 4 bytes, so with 3 the two-byte é is
  // left out whole, giving "ab".
  EXPECT_EQ(Utf8ToAnsi("ab\xC3\xA9", 3), "ab");
  // 'a' plus the four-byte character makes 5 bytes, more than 4. The 'z' after it is not used
  // either: encoding stops at the first character that does not fit.
  EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80z", 4), "a");
  EXPECT_EQ(Utf8ToAnsi("abc", 0), "");
}

// A charset other than UTF-8, through the C library's conversions. The locale is compiled into a
// private folder so the machine's own locales are not touched.
class AnsiCodePageLatin1 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() /
              ("ostiv-version-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                                (folder_ / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
    // localedef's output is discarded. Only its exit status is kept, and SetUp checks it before
    // each test.
    compiled_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    // The error_code overload, so cleanup never throws even if the folder is already gone.
    std::filesystem::remove_all(folder_, ignored);
  }
  void SetUp() override {
    if (!compiled_) {
      // In CI a missing locale is a failure, so the suite cannot pass by skipping there.
      if (ostiv::test::RunningInCi()) FAIL() << "localedef could not build an ISO-8859-1 locale";
      GTEST_SKIP() << "localedef could not build an ISO-8859-1 locale (package locales missing?)";
    }
    // LOCPATH makes the C library look for the locale in the private folder built in
    // SetUpTestSuite.
    environment_.Set("LOCPATH", folder_.string());
    environment_.Set("LC_ALL", "en_US.ISO-8859-1");
  }

  static inline std::filesystem::path folder_;
  static inline bool compiled_ = false;
  EnvironmentGuard environment_;
};

TEST_F(AnsiCodePageLatin1, DecodesEachByteAsOneCharacter) {
  // Under Latin-1 each byte, NUL and 0xFF included, maps to exactly one UTF-16 unit with the same
  // value.
  EXPECT_EQ(AnsiToUtf16("Caf\xE9\0\xFF"s), u"Caf\u00E9\0\u00FF"s);
}

TEST_F(AnsiCodePageLatin1, EncodesByTheCodePageAndMarksWhatItLacks) {
  // é has a Latin-1 byte and € does not, so € becomes a single '?'.
  EXPECT_EQ(Utf8ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC", 10), "Caf\xE9 ?");
  // Three é need 3 Latin-1 bytes; with a limit of 2 only two fit, one byte each.
  EXPECT_EQ(Utf8ToAnsi("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xE9\xE9");
}

TEST_F(AnsiCodePageLatin1, ServicePackFieldHoldsCodePageBytes) {
  OSVERSIONINFOA record{};
  std::string name;
  for (int i = 0; i < 130; ++i) name += "\xC3\xA9";  // 130 characters, one Latin-1 byte each
  StoreCsdVersion(record, name);
  // 130 é become 130 Latin-1 bytes. The field keeps 127 of them and sets byte 127 to NUL.
  EXPECT_EQ(std::string(record.szCSDVersion, 127), std::string(127, '\xE9'));
  EXPECT_EQ(record.szCSDVersion[127], '\0');

  testing::FakeVersionService service{
      testing::MakeVersionRecord(2, 5, 1, 2600, "Service Pack 1 \xE9"), 1};
  const ScopedVersionSource installed = service.Install();
  VersionDetails details;
  GetVersionDetails(details);
  // The fake record carries the byte 0xE9, which the Latin-1 code page turns back into U+00E9.
  EXPECT_EQ(details.ServicePack, u"Service Pack 1 \u00E9");
}

TEST(AnsiCodePage, ServicePackIsDecodedBeforeTheNulIsFound) {
  EnvironmentGuard environment;
  environment.Set("LC_ALL", "C.UTF-8");
  testing::FakeVersionService service{
      testing::MakeVersionRecord(2, 5, 1, 2600, "Pack \xE2\x82\xAC\0\xC3\xA9"s), 1};
  const ScopedVersionSource installed = service.Install();
  VersionDetails details;
  GetVersionDetails(details);
  // The whole field is decoded first and then cut at its first U+0000, so the é after the NUL byte
  // is dropped.
  EXPECT_EQ(details.ServicePack, u"Pack \u20AC");
}

}  // namespace
}  // namespace Module2
