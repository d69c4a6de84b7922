// frmwininfo through a screen reader's eyes: once filled, every row's value is read with its
// caption as its name; Tab goes down the rows and then to the button.
#include <cstring>
#include <string>

#include "frmwininfo_table.h"
#include "profiler_fixture.h"
#include "screen_reader.h"
#include "version/os_version_info.h"
#include "version/version_source.h"

namespace profiler::test {
namespace {

using ostiv::test::ExpectPresented;
using ostiv::test::ReadAloud;
using ostiv::test::ReadControl;
using ostiv::test::TabVisits;

using FrmwininfoAccessibility = ProfilerTest;

// Windows XP with Service Pack 1: every row has a value.
const std::array<QString, InfoRowCount> XpValues{
    "Windows XP",     "5.1",   "2600",
    "Service Pack 1", "2",     "Windows XP 5.1 build 2600 (Service Pack 1)",
    "False",          "False", "False",
    "False",          "False", "True",
    "WinXP"};

int AnswerXp(Module2::OSVERSIONINFOA* record) {
  record->dwPlatformId = 2;
  record->dwMajorVersion = 5;
  record->dwMinorVersion = 1;
  record->dwBuildNumber = 2600;
  std::strcpy(record->szCSDVersion, "Service Pack 1");
  return 1;
}

TEST_F(FrmwininfoAccessibility, RowsAreReadWithTheirCaptionsAsNames) {
  Module2::ScopedVersionSource xp(AnswerXp);
  Frmwininfo* f = OpenFrmwininfo();
  ASSERT_NE(f, nullptr);
  Click(f->Command1);
  DeliverPendingEvents();
  ExpectPresented(FrmwininfoControls(*f));

  for (int i = 0; i < InfoRowCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ReadAloud value = ReadControl(f->Text1[i]);
    EXPECT_EQ(value.value, XpValues[i]);
    EXPECT_EQ(value.text, XpValues[i]);
    EXPECT_TRUE(value.readOnly);
    EXPECT_FALSE(value.editable);
  }
}

TEST_F(FrmwininfoAccessibility, TabGoesDownTheRowsThenToTheButton) {
  Frmwininfo* f = OpenFrmwininfo();
  ASSERT_NE(f, nullptr);
  win::SetFocus(f->Text1[0]);
  std::vector<std::string> expected = FrmwininfoTabOrder();
  expected.push_back(expected.front());
  EXPECT_EQ(TabVisits(ostiv::test::Named(FrmwininfoControls(*f)), InfoRowCount + 1), expected);
}

}  // namespace
}  // namespace profiler::test
