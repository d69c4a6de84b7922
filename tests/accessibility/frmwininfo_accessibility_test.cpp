// frmwininfo through a screen reader's eyes: once filled, every row's value is read with its
// caption as its name; Tab goes down the rows and then to the button.
#include <cstring>
#include <string>

#include "program_windows.h"
#include "screen_reader.h"
#include "version/os_version_info.h"
#include "version/version_source.h"

namespace ostiv::test {
namespace {

using profiler::Frmwininfo;
using profiler::InfoRowCount;
using Role = QAccessible::Role;

const std::array<QString, InfoRowCount> Captions{
    "Windows version",     "Version number",  "Build number",    "Service Pack/misc",
    "Platform identifier", "Together",        "IsWin95 returns", "IsWin98 returns",
    "IsWinME returns",     "IsWinNT4 returns", "IsWin2000 returns", "IsWinXP returns",
    "GetWinVer returns"};

// Windows XP with Service Pack 1: every row has a value.
const std::array<QString, InfoRowCount> XpValues{
    "Windows XP", "5.1",   "2600",  "Service Pack 1", "2",
    "Windows XP 5.1 build 2600 (Service Pack 1)",
    "False",      "False", "False", "False",          "False", "True", "WinXP"};

int AnswerXp(Module2::OSVERSIONINFOA* record) {
  record->dwPlatformId = 2;
  record->dwMajorVersion = 5;
  record->dwMinorVersion = 1;
  record->dwBuildNumber = 2600;
  std::strcpy(record->szCSDVersion, "Service Pack 1");
  return 1;
}

TEST_F(ProgramWindows, FrmwininfoRowsAreReadWithTheirCaptionsAsNames) {
  Module2::ScopedVersionSource xp(AnswerXp);
  Frmwininfo* f = ShowFrmwininfo();
  ASSERT_NE(f, nullptr);
  Click(f->Command1);

  std::vector<Presented> controls{
      {"Label2", f->Label2, "Windows Information:", Role::StaticText},
      {"lblreturn", f->lblreturn, "Return to Ostiv System Profiler", Role::Button},
      {"Command1", f->Command1, "Display Windows Information", Role::Button},
  };
  for (int i = 0; i < InfoRowCount; ++i) {
    const std::string row = "(" + std::to_string(i) + ")";
    controls.push_back({"Label1" + row, f->Label1[i], Captions[i], Role::StaticText});
    controls.push_back({"Text1" + row, f->Text1[i], Captions[i], Role::EditableText});
  }
  ExpectPresented(controls);

  for (int i = 0; i < InfoRowCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ReadAloud value = ReadControl(f->Text1[i]);
    EXPECT_EQ(value.value, XpValues[i]);
    EXPECT_EQ(value.text, XpValues[i]);
    EXPECT_TRUE(value.readOnly);
    EXPECT_FALSE(value.editable);
  }
}

TEST_F(ProgramWindows, FrmwininfoTabGoesDownTheRowsThenToTheButton) {
  Frmwininfo* f = ShowFrmwininfo();
  ASSERT_NE(f, nullptr);
  std::vector<NamedControl> known{{"Command1", f->Command1}};
  std::vector<std::string> expected;
  for (int i = 0; i < InfoRowCount; ++i) {
    known.emplace_back("Text1(" + std::to_string(i) + ")", f->Text1[i]);
    expected.push_back(known.back().first);
  }
  expected.push_back("Command1");
  expected.push_back("Text1(0)");
  win::SetFocus(f->Text1[0]);
  EXPECT_EQ(TabVisits(known, InfoRowCount + 1), expected);
}

}  // namespace
}  // namespace ostiv::test
