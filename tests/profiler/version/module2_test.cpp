/*
 * Tests the Module2 version queries against a scripted version service installed through
 * ScopedVersionSource, so no real platform is asked. Each entry of the case table gives the record
 * the service writes, the value it returns, and the answers every operation must give. The
 * parameterised test runs all eight operations against one case and requires each to query exactly
 * once, always on a zeroed record of size 148 (four 4-byte fields plus the 128-byte service-pack
 * field). The remaining tests change the scripted record or result between calls to prove no
 * answer is cached. They also show that installed sources nest and that leaving the last scope
 * brings back the default answers.
 */
#include "version/module2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_version_service.h"
#include "version/version_source.h"

namespace Module2 {
namespace {

using testing::FakeVersionService;
using testing::MakeVersionRecord;

// What the caller's record held before the call: fields the query may not speak for must keep it.
const VersionDetails Earlier{-7, u"(earlier name)", u"(earlier number)", u"(earlier pack)",
                             u"(earlier build)"};

// The results of the eight operations in one place, so that the cases' expected answers and the
// measured ones compare field by field.
struct Answers {
  bool win95, win98, winME, winNT4, win2000, winXP;
  std::u16string winVer;
  VersionDetails details;  // GetVersionDetails applied to Earlier
};

// One scripted query: `record` is what the service writes into the caller's record and `result` is
// what it returns.
struct VersionCase {
  const char* name;
  OSVERSIONINFOA record;
  int result;
  Answers expected;
};

// GoogleTest calls this to print a parameter in failure messages; without it the record's raw
// bytes would be dumped instead of the case name.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// Fills the whole 128-byte service-pack field, so it holds no NUL terminator at all.
const std::string NoNulIn128Bytes(128, 'x');

// The build number is read from its low 16 bits on every platform: 0x040A0A22 gives 0x0A22 = 2594,
// 0x12345678 gives 0x5678 = 22136 and 0xFFFFFFFF gives 65535. Numbers passed as -1 are stored as
// 0xFFFFFFFF and must come back signed, as in "-1.10". The table also pins down cases where the
// operations disagree: with platform 1 and minor -1, GetWinVer still says "98" while IsWin98 is
// false. With platform 1 and major 5, IsWin98 is true while the name stays "Windows 95".
const VersionCase Cases[] = {
    {"Win95",
     MakeVersionRecord(1, 4, 0, 0x040003B6, " B"),
     1,
     {true, false, false, false, false, false, u"95", {1, u"Windows 95", u"4.0", u" B", u"950"}}},
    // The 95/98/ME family keeps the version in the build number's high bits.
    {"Win98HighBuildBits",
     MakeVersionRecord(1, 4, 10, 0x040A0A22, " A "),
     1,
     {false,
      true,
      false,
      false,
      false,
      false,
      u"98",
      {1, u"Windows 98", u"4.10", u" A ", u"2594"}}},
    {"WinME",
     MakeVersionRecord(1, 4, 90, 0x045A0BB8, " "),
     1,
     {false, true, true, false, false, false, u"ME", {1, u"Windows ME", u"4.90", u" ", u"3000"}}},
    {"NT3_0",
     MakeVersionRecord(2, 3, 0, 0, ""),
     1,
     {false, false, false, false, false, false, u"NT3", {2, u"Windows NT", u"3.0", u"", u"0"}}},
    {"NT3_1",
     MakeVersionRecord(2, 3, 1, 0, ""),
     1,
     {false, false, false, false, false, false, u"NT3.1", {2, u"Windows NT", u"3.1", u"", u"0"}}},
    {"NT3_5",
     MakeVersionRecord(2, 3, 5, 807, ""),
     1,
     {false, false, false, false, false, false, u"NT3.5", {2, u"Windows NT", u"3.5", u"", u"807"}}},
    {"NT3_51",
     MakeVersionRecord(2, 3, 51, 1057, "Service Pack 5"),
     1,
     {false,
      false,
      false,
      false,
      false,
      false,
      u"NT3.51",
      {2, u"Windows NT", u"3.51", u"Service Pack 5", u"1057"}}},
    {"NT3_10Unnamed",
     MakeVersionRecord(2, 3, 10, 528, ""),
     1,
     {false, false, false, false, false, false, u"", {2, u"Windows NT", u"3.10", u"", u"528"}}},
    {"NT4",
     MakeVersionRecord(2, 4, 0, 1381, "Service Pack 6"),
     1,
     {false,
      false,
      false,
      true,
      false,
      false,
      u"NT 4",
      {2, u"Windows NT", u"4.0", u"Service Pack 6", u"1381"}}},
    {"Win2000",
     MakeVersionRecord(2, 5, 0, 2195, "Service Pack 4"),
     1,
     {false,
      false,
      false,
      false,
      true,
      false,
      u"Win2000",
      {2, u"Windows 2000", u"5.0", u"Service Pack 4", u"2195"}}},
    // The text after the first NUL is part of the field but not of the service pack.
    {"WinXPSp1",
     MakeVersionRecord(2, 5, 1, 2600, std::string("Service Pack 1\0junk", 19)),
     1,
     {false,
      false,
      false,
      false,
      false,
      true,
      u"WinXP",
      {2, u"Windows XP", u"5.1", u"Service Pack 1", u"2600"}}},
    {"NT5_2",
     MakeVersionRecord(2, 5, 2, 3790, "Service Pack 2"),
     1,
     {false,
      false,
      false,
      false,
      false,
      false,
      u"",
      {2, u"Windows NT", u"5.2", u"Service Pack 2", u"3790"}}},
    {"NT6_1",
     MakeVersionRecord(2, 6, 1, 7601, "Service Pack 1"),
     1,
     {false,
      false,
      false,
      false,
      false,
      false,
      u"",
      {2, u"Windows NT", u"6.1", u"Service Pack 1", u"7601"}}},
    {"Win32s",
     MakeVersionRecord(0, 3, 11, 0, ""),
     1,
     {false, false, false, false, false, false, u"32s", {0, u"Win32s", u"3.11", u"", u"0"}}},
    // An unknown platform keeps the caller's name but gets every other field.
    {"Platform3",
     MakeVersionRecord(3, 4, 21, 0x12345678, "CE"),
     1,
     {false,
      false,
      false,
      false,
      false,
      false,
      u"",
      {3, u"(earlier name)", u"4.21", u"CE", u"22136"}}},
    // The mended fault: an NT record of 4.1 is NT 4 and not 98.
    {"NT4_1IsNot98",
     MakeVersionRecord(2, 4, 1, 1381, ""),
     1,
     {false, false, false, true, false, false, u"NT 4", {2, u"Windows NT", u"4.1", u"", u"1381"}}},
    {"Platform1Major5",
     MakeVersionRecord(1, 5, 0, 0, ""),
     1,
     {false, true, false, false, false, false, u"95", {1, u"Windows 95", u"5.0", u"", u"0"}}},
    {"EmptyServicePack",
     MakeVersionRecord(2, 5, 1, 2600, ""),
     1,
     {false, false, false, false, false, true, u"WinXP", {2, u"Windows XP", u"5.1", u"", u"2600"}}},
    {"NoNulInServicePackField",
     MakeVersionRecord(2, 5, 1, 2600, NoNulIn128Bytes),
     1,
     {false,
      false,
      false,
      false,
      false,
      true,
      u"WinXP",
      {2, u"Windows XP", u"5.1", u"(earlier pack)", u"2600"}}},
    // Signed comparisons: read unsigned, 0xFFFFFFFF would pass "major > 4" and "minor > 0".
    {"NegativeMajor",
     MakeVersionRecord(2, -1, 0, 0, ""),
     1,
     {false, false, false, false, false, false, u"", {2, u"Windows NT", u"-1.0", u"", u"0"}}},
    {"NegativeMajorPlatform1",
     MakeVersionRecord(1, -1, 10, 0, ""),
     1,
     {false, false, false, false, false, false, u"98", {1, u"Windows 98", u"-1.10", u"", u"0"}}},
    {"NegativeMinorPlatform1",
     MakeVersionRecord(1, 4, -1, 0, ""),
     1,
     {false, false, false, false, false, false, u"98", {1, u"Windows 98", u"4.-1", u"", u"0"}}},
    {"NegativePlatform",
     MakeVersionRecord(-1, 5, 1, 2600, "Service Pack 3"),
     1,
     {false,
      false,
      false,
      false,
      false,
      false,
      u"",
      {-1, u"(earlier name)", u"5.1", u"Service Pack 3", u"2600"}}},
    {"BuildAllBitsSet",
     MakeVersionRecord(2, 5, 1, 0xFFFFFFFF, ""),
     1,
     {false,
      false,
      false,
      false,
      false,
      true,
      u"WinXP",
      {2, u"Windows XP", u"5.1", u"", u"65535"}}},
    // Only exactly 1 is success: whatever the service wrote is ignored otherwise.
    {"QueryReturns0",
     MakeVersionRecord(2, 5, 1, 2600, "Service Pack 1"),
     0,
     {false, false, false, false, false, false, u"", Earlier}},
    {"QueryReturns2",
     MakeVersionRecord(1, 4, 90, 3000, " "),
     2,
     {false, false, false, false, false, false, u"", Earlier}},
    {"QueryReturnsMinus1",
     MakeVersionRecord(1, 4, 0, 950, ""),
     -1,
     {false, false, false, false, false, false, u"", Earlier}},
};

// Parameterised over Cases; each instance receives one VersionCase through GetParam.
class VersionQueries : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionQueries, EveryOperationAnswersFromItsOwnSingleQuery) {
  const VersionCase& c = GetParam();
  FakeVersionService service{c.record, c.result};
  // The service answers only while `installed` lives; its destruction hands the queries back to
  // whatever source was installed before.
  const ScopedVersionSource installed = service.Install();

  Answers actual{};
  // Details start from Earlier, so a field the operation leaves alone shows up as an earlier value
  // rather than as an empty one.
  actual.details = Earlier;
  // Each operation is paired with its name so that a failed call count can say which operation
  // queried too often or not at all.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"IsWin95", [&] { actual.win95 = IsWin95(); }},
      {"IsWin98", [&] { actual.win98 = IsWin98(); }},
      {"IsWinME", [&] { actual.winME = IsWinME(); }},
      {"IsWinNT4", [&] { actual.winNT4 = IsWinNT4(); }},
      {"IsWin2000", [&] { actual.win2000 = IsWin2000(); }},
      {"IsWinXP", [&] { actual.winXP = IsWinXP(); }},
      {"GetWinVer", [&] { actual.winVer = GetWinVer(); }},
      {"GetVersionDetails", [&] { GetVersionDetails(actual.details); }},
  };
  for (const auto& [name, operation] : operations) {
    // The count is taken around each single operation, so two operations sharing one query or one
    // operation querying twice both fail here.
    const int before = service.calls;
    operation();
    EXPECT_EQ(service.calls - before, 1) << name << " must query exactly once";
  }
  // The flag stays set once any query sees a record that was not zeroed or whose size field is not
  // 148.
  EXPECT_FALSE(service.sawUnpreparedRecord) << "each query starts from a zeroed record of size 148";

  EXPECT_EQ(actual.win95, c.expected.win95);
  EXPECT_EQ(actual.win98, c.expected.win98);
  EXPECT_EQ(actual.winME, c.expected.winME);
  EXPECT_EQ(actual.winNT4, c.expected.winNT4);
  EXPECT_EQ(actual.win2000, c.expected.win2000);
  EXPECT_EQ(actual.winXP, c.expected.winXP);
  EXPECT_EQ(actual.winVer, c.expected.winVer);
  // Compared one field at a time so that a failure names the field that differs.
  EXPECT_EQ(actual.details.PlatformId, c.expected.details.PlatformId);
  EXPECT_EQ(actual.details.VersionName, c.expected.details.VersionName);
  EXPECT_EQ(actual.details.VersionNumber, c.expected.details.VersionNumber);
  EXPECT_EQ(actual.details.ServicePack, c.expected.details.ServicePack);
  EXPECT_EQ(actual.details.BuildNumber, c.expected.details.BuildNumber);
}

// The name generator turns each case's name into the test's name, which is why the names contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, VersionQueries, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same service is rescripted between calls: each operation must then answer from the new
// record, which it cannot do if an earlier answer was kept.
TEST(VersionQueriesFresh, EachCallSeesTheRecordOfItsOwnQuery) {
  FakeVersionService service{MakeVersionRecord(1, 4, 0, 950, ""), 1};
  const ScopedVersionSource installed = service.Install();

  EXPECT_TRUE(IsWin95());
  EXPECT_EQ(GetWinVer(), u"95");
  VersionDetails details;
  GetVersionDetails(details);
  EXPECT_EQ(details.VersionName, u"Windows 95");

  service.record = MakeVersionRecord(2, 5, 1, 2600, "Service Pack 1");
  EXPECT_FALSE(IsWin95());
  EXPECT_TRUE(IsWinXP());
  EXPECT_EQ(GetWinVer(), u"WinXP");
  GetVersionDetails(details);
  EXPECT_EQ(details, (VersionDetails{2, u"Windows XP", u"5.1", u"Service Pack 1", u"2600"}));

  // With result 0 the record is still the XP one, yet IsWinXP must be false and GetWinVer empty,
  // because only a return of exactly 1 counts.
  service.result = 0;
  EXPECT_FALSE(IsWinXP());
  EXPECT_EQ(GetWinVer(), u"");
}

// The caller's record starts with leftover fields and a size of 0; QueryOsVersion must zero it and
// set the size before the service sees it.
TEST(VersionQueriesFresh, QueryOsVersionPreparesTheRecordAndReportsOnlyExactlyOne) {
  FakeVersionService service{MakeVersionRecord(2, 5, 1, 2600, "x"), 1};
  const ScopedVersionSource installed = service.Install();

  OSVERSIONINFOA record = MakeVersionRecord(9, 9, 9, 9, "left over from an earlier use");
  record.dwOSVersionInfoSize = 0;
  EXPECT_TRUE(QueryOsVersion(record));
  EXPECT_FALSE(service.sawUnpreparedRecord);
  EXPECT_EQ(record.dwMajorVersion, 5u);

  // A return of 3 is neither 0 nor 1 and must still be reported as failure; the call count of 2
  // shows the second call queried again.
  service.result = 3;
  EXPECT_FALSE(QueryOsVersion(record));
  EXPECT_EQ(service.calls, 2);
}

// Sources installed in nested scopes stack: the inner one answers while it lives and the outer one
// answers again once the inner scope ends.
TEST(VersionSourceSeam, InstallersNestAndRestoreTheStandIn) {
  VersionDetails standIn;
  // Taken with nothing installed; its only use is the comparison at the end, which needs no
  // knowledge of its values.
  GetVersionDetails(standIn);  // nothing installed: the Linux stand-in answers

  FakeVersionService outer{MakeVersionRecord(1, 4, 90, 3000, ""), 1};
  {
    const ScopedVersionSource outerScope = outer.Install();
    FakeVersionService inner{MakeVersionRecord(2, 4, 0, 1381, ""), 1};
    {
      const ScopedVersionSource innerScope = inner.Install();
      EXPECT_TRUE(IsWinNT4());
    }
    // ME (platform 1, 4.90) comes only from the outer record, so this proves the inner scope's end
    // brought the outer source back.
    EXPECT_TRUE(IsWinME());
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(outer.calls, 1);
  }
  VersionDetails again;
  GetVersionDetails(again);
  // Equal to the first answer and with the outer count unchanged: after both scopes have ended no
  // installed service is asked any more.
  EXPECT_EQ(again, standIn);
  EXPECT_EQ(outer.calls, 1);
}

}  // namespace
}  // namespace Module2
