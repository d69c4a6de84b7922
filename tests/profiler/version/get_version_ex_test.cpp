#include "version/get_version_ex.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "environment_guard.h"
#include "version/ansi_code_page.h"
#include "version/module2.h"

namespace Module2 {
namespace {

using ostiv::test::EnvironmentGuard;

struct ReleaseCase {
  const char* release;
  KernelVersion expected;
};

// Up to three dot-separated numbers are taken, and a part ends at its first non-digit. Parsing
// stops at the first part that is not a number, so "6.x.3" gives 6.0.0. A part above 4294967295
// becomes 0. In the first place that gives 0.0.0 for the whole release, while in the third place
// only that part becomes 0.
const ReleaseCase ReleaseCases[] = {
    {"6.1.0-28-amd64", {6, 1, 0}},
    {"5.15.167.4-microsoft-standard-WSL2", {5, 15, 167}},
    {"6.8", {6, 8, 0}},
    {"6.1-rc3", {6, 1, 0}},
    {"6.x.3", {6, 0, 0}},
    {"garbage", {0, 0, 0}},
    {"", {0, 0, 0}},
    {"4294967295.0.1", {4294967295u, 0, 1}},
    {"4294967296.0.1", {0, 0, 0}},
    {"3.10.4294967296", {3, 10, 0}},
};

TEST(VersionStandIn, ParsesKernelReleases) {
  for (const ReleaseCase& c : ReleaseCases) {
    EXPECT_EQ(ParseKernelRelease(c.release), c.expected) << c.release;
  }
}

struct OsReleaseCase {
  const char* name;
  const char* contents;
  const char* prettyName;
};

// Rules shown by the cases: "Linux" when no exact PRETTY_NAME key is present, but an explicit
// empty value stays empty. Inside double quotes only \", \\, \$ and \` are unescaped, so "\n"
// stays two characters. An unquoted value ends at the first blank, adjacent quoted pieces join,
// and the last assignment wins.
const OsReleaseCase OsReleaseCases[] = {
    {"DoubleQuoted", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
     "Debian GNU/Linux 12 (bookworm)"},
    {"SingleQuoted", "PRETTY_NAME='Alpine \"edge\" $HOME'\n", "Alpine \"edge\" $HOME"},
    {"Unquoted", "ID=arch\nPRETTY_NAME=Arch\n", "Arch"},
    {"EscapesInDoubleQuotes", "PRETTY_NAME=\"A \\\"B\\\" \\\\ \\$C \\`D\\` \\n\"",
     "A \"B\" \\ $C `D` \\n"},
    {"UnquotedBlankEndsValue", "PRETTY_NAME=One two", "One"},
    {"AdjacentQuotesJoin", "PRETTY_NAME=\"Fedora \"'Linux' 40", "Fedora Linux"},
    {"CrLfLines", "PRETTY_NAME=\"Windows-edited\"\r\nID=x\r\n", "Windows-edited"},
    {"LaterAssignmentWins", "PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n", "Second"},
    {"CommentIgnored", "# PRETTY_NAME=\"Commented\"\nPRETTY_NAME=\"Real\"\n", "Real"},
    {"SimilarKeysIgnored", "PRETTY_NAMES=\"No\"\nMY_PRETTY_NAME=\"No\"\n", "Linux"},
    {"MissingGivesTheDefault", "NAME=\"Debian\"\n", "Linux"},
    {"SetEmptyStaysEmpty", "PRETTY_NAME=\"\"\n", ""},
    {"Unterminated", "PRETTY_NAME=\"Open end", "Open end"},
    {"EmptyFileGivesTheDefault", "", "Linux"},
};

TEST(VersionStandIn, ReadsPrettyNameLikeAShell) {
  for (const OsReleaseCase& c : OsReleaseCases) {
    EXPECT_EQ(PrettyNameFromOsRelease(c.contents), c.prettyName) << c.name;
  }
}

class VersionStandInFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ostiv-version-osrelease-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path Write(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = folder_ / name;
    // Binary mode writes the contents byte for byte, so CR LF cases stay as written.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(VersionStandInFiles, FallsBackOnlyWhenAFileCannotBeRead) {
  const auto missing = folder_ / "missing";
  const auto fallback = Write("fallback", "PRETTY_NAME=\"Fallback OS\"\n");
  const auto withoutName = Write("without-name", "NAME=\"Plain\"\n");
  std::filesystem::create_directory(folder_ / "a-directory");

  // A missing file and a directory are both unreadable, so the next path is tried.
  EXPECT_EQ(ReadPrettyName(std::vector{missing, fallback}), "Fallback OS");
  EXPECT_EQ(ReadPrettyName(std::vector{folder_ / "a-directory", fallback}), "Fallback OS");
  // A readable file without PRETTY_NAME still wins: its default "Linux" is returned and the
  // fallback is never read.
  EXPECT_EQ(ReadPrettyName(std::vector{withoutName, fallback}), "Linux");
  // When no path can be read at all, the result is the empty string, not "Linux".
  EXPECT_EQ(ReadPrettyName(std::vector{missing, folder_ / "also-missing"}), "");
}

TEST_F(VersionStandInFiles, FollowsALinkToTheFile) {
  Write("os-release", "PRETTY_NAME=\"Linked OS\"\n");
  // The link is relative, so it resolves against folder_, where os-release was written.
  std::filesystem::create_symlink("os-release", folder_ / "link");
  EXPECT_EQ(ReadPrettyName(std::vector{folder_ / "link"}), "Linked OS");
}

// A FIFO that nobody writes to would block an ordinary read for ever; a device never ends.
TEST_F(VersionStandInFiles, SkipsWhatIsNotARegularFileWithoutWaiting) {
  const auto fallback = Write("fallback", "PRETTY_NAME=\"Fallback OS\"\n");
  const auto fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
  // A link to /dev/zero, so the device is reached the way a linked os-release would be.
  std::filesystem::create_symlink("/dev/zero", folder_ / "device");

  for (const std::filesystem::path& odd : {fifo, folder_ / "device"}) {
    SCOPED_TRACE(odd.filename().string());
    // The read runs on its own thread so that a blocking open or read cannot hang the test itself.
    auto read = std::async(std::launch::async, [&] {
      return ReadPrettyName(std::vector{odd, fallback});
    });
    if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      // Frees the blocked reader (end of file) so that the test can end.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
      ADD_FAILURE() << "the read waited";
    }
    // get() also waits for the thread, so each case ends before the next one starts.
    EXPECT_EQ(read.get(), "Fallback OS");
  }
}

TEST(VersionStandIn, ServicePackFieldIsCutOnCharacterBoundaries) {
  EnvironmentGuard environment;
  environment.Set("LC_ALL", "C.UTF-8");
  struct CutCase {
    std::string text;
    std::string stored;
  };
  const std::string e = "\xC3\xA9";
  const std::string emoji = "\xF0\x9F\x98\x80";
  // The field holds 127 bytes of text plus a NUL. 125 'a' + é (2 bytes) = 127 fits; 126 'a' + é =
  // 128 does not, and 124 'a' + the four-byte emoji = 128 does not either. Each time the character
  // is dropped whole.
  const CutCase cases[] = {
      {"Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
      {"", ""},
      {std::string(200, 'a'), std::string(127, 'a')},
      {std::string(125, 'a') + e, std::string(125, 'a') + e},
      {std::string(126, 'a') + e, std::string(126, 'a')},
      {std::string(124, 'a') + emoji, std::string(124, 'a')},
  };
  for (const CutCase& c : cases) {
    OSVERSIONINFOA record;
    std::memset(&record, 0x55, sizeof record);  // leftovers the store must clear
    StoreCsdVersion(record, c.text);
    const std::string field(record.szCSDVersion, sizeof record.szCSDVersion);
    EXPECT_EQ(field.substr(0, c.stored.size()), c.stored) << c.text;
    // Every byte after the stored text must be NUL, so none of the 0x55 leftovers may remain.
    EXPECT_EQ(field.find_first_not_of('\0', c.stored.size()), std::string::npos)
        << "NULs fill the field after the text: " << c.text;
  }
}

TEST(VersionStandIn, RejectsARecordOfTheWrongSize) {
  // These sizes are refused with 0, and the record, all 0x55 bytes apart from its size, must come
  // back unchanged: nothing is written on refusal.
  for (const std::uint32_t size : {0u, 147u, 156u}) {
    OSVERSIONINFOA record;
    std::memset(&record, 0x55, sizeof record);
    record.dwOSVersionInfoSize = size;
    const OSVERSIONINFOA before = record;
    EXPECT_EQ(GetVersionExA(&record), 0) << size;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << size;
  }
  EXPECT_EQ(GetVersionExA(nullptr), 0);
}

// The stand-in against this machine, read here by other means: uname(2) and a plain line scan.
struct MachineFacts {
  unsigned major = 0, minor = 0, build = 0;
  std::string prettyName;
};

MachineFacts ReadMachineFacts() {
  MachineFacts facts;
  utsname names{};
  if (uname(&names) == 0) {
    // Parts sscanf cannot read stay 0, matching ParseKernelRelease for short releases such as
    // "6.8".
    std::sscanf(names.release, "%u.%u.%u", &facts.major, &facts.minor, &facts.build);
  }
  // As in ReadPrettyName, the first file that opens is used, and within it "Linux" is the default
  // until a PRETTY_NAME line appears.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path);
    if (!file) continue;
    facts.prettyName = "Linux";
    for (std::string line; std::getline(file, line);) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(12);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      facts.prettyName = value;
    }
    break;
  }
  return facts;
}

TEST(VersionStandIn, DescribesThisMachine) {
  EnvironmentGuard environment;
  environment.Set("LC_ALL", "C.UTF-8");
  const MachineFacts facts = ReadMachineFacts();
  // StoreCsdVersion would cut a longer name to 127 bytes, and the plain comparison below would
  // then fail.
  ASSERT_LE(facts.prettyName.size(), 127u) << "a longer name would be cut; compare by hand";

  OSVERSIONINFOA record{};
  record.dwOSVersionInfoSize = sizeof record;
  ASSERT_EQ(GetVersionExA(&record), 1);
  EXPECT_EQ(record.dwMajorVersion, facts.major);
  EXPECT_EQ(record.dwMinorVersion, facts.minor);
  EXPECT_EQ(record.dwBuildNumber, facts.build);
  EXPECT_EQ(record.dwPlatformId, kLinuxPlatformId);
  // Together with the queries below, a platform id above 3 makes every Windows check answer false.
  EXPECT_GT(record.dwPlatformId, 3u);
  EXPECT_EQ(std::string(record.szCSDVersion), facts.prettyName);

  // Through the queries, with nothing installed in the seam: an unknown platform everywhere.
  VersionDetails details;
  GetVersionDetails(details);
  EXPECT_EQ(details.PlatformId, static_cast<std::int32_t>(kLinuxPlatformId));
  EXPECT_EQ(details.VersionName, u"");
  const std::string number = std::to_string(facts.major) + "." + std::to_string(facts.minor);
  EXPECT_EQ(details.VersionNumber, std::u16string(number.begin(), number.end()));
  // Only the low 16 bits of the build appear in BuildNumber. A build of 70000 would show as 4464.
  const std::string build = std::to_string(facts.build & 0xFFFF);
  EXPECT_EQ(details.BuildNumber, std::u16string(build.begin(), build.end()));
  // The name is compared after decoding through the current code page, LC_ALL C.UTF-8 here, the
  // same path GetVersionDetails takes.
  EXPECT_EQ(details.ServicePack, AnsiToUtf16(facts.prettyName));
  EXPECT_FALSE(IsWin95() || IsWin98() || IsWinME() || IsWinNT4() || IsWin2000() || IsWinXP());
  EXPECT_EQ(GetWinVer(), u"");
}

}  // namespace
}  // namespace Module2
