// Both programs as built, started under Wine on an X server: their windows read back through
// the platform's window list and messages and compared with the tables the Linux window tests
// use, at the screen's DPI (OSTIV_EXPECT_DPI names it when the run has set another).

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "designed_layout.h"
#include "form1_table.h"
#include "form2_table.h"
#include "frmwininfo_table.h"
#include "programs_under_test.h"  // generated: where the built programs and their copies are
#include "running_program.h"
#include "win32_runtime/system_function.h"
#include "wine_adapter_addresses.h"

namespace ostiv::test {
namespace {

// A path of the build tree as Wine's Z: drive shows it.
std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = L"Z:";
  for (char c : path) wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
  return wide;
}

int ExpectedDpi() {
  if (const char* dpi = std::getenv("OSTIV_EXPECT_DPI")) return std::atoi(dpi);
  return ScreenDpi();
}

const wchar_t kForm2Caption[] = L"Ostiv System Profiler 8";
const wchar_t kFrmwininfoCaption[] = L"Windows Information";
const wchar_t kForm1Caption[] = L"Ostiv Penmorrow";

struct ProfilerRun {
  RunningProgram program;
  HWND form2 = nullptr;
  explicit ProfilerRun(const std::wstring& exe) : program(exe) {
    form2 = program.WaitForWindow(kForm2Caption);
  }
};

// Opens frmwininfo from Form2 and presses Command1, as the user does; null if it did not open.
HWND OpenAndFillFrmwininfo(const ProfilerRun& run, int dpi) {
  const auto form2Rows = profiler::test::Form2Controls(profiler::Form2{});
  HWND label9 = FindDesigned(run.form2, form2Rows, "Label9", dpi);
  if (!label9) return nullptr;
  PostClick(label9);
  HWND info = run.program.WaitForWindow(kFrmwininfoCaption);
  if (!info) {
    ADD_FAILURE() << "a click on Label9 opened no window titled \"Windows Information\"";
    return nullptr;
  }
  const auto infoRows = profiler::test::FrmwininfoControls(profiler::Frmwininfo{});
  HWND command1 = FindDesigned(info, infoRows, "Command1", dpi);
  if (!command1) return nullptr;
  PostClick(command1);
  Settle(info);
  return info;
}

// The thirteen values, top to bottom.
std::array<std::wstring, profiler::InfoRowCount> RowValues(HWND info, int dpi) {
  const auto rows = profiler::test::FrmwininfoControls(profiler::Frmwininfo{});
  std::array<std::wstring, profiler::InfoRowCount> values;
  for (int i = 0; i < profiler::InfoRowCount; ++i) {
    if (HWND box = FindDesigned(info, rows, profiler::test::RowName("Text1", i), dpi))
      values[i] = TextOf(box);
  }
  return values;
}

TEST(ProfilerUnderWine, Form2IsLaidOutAsDesigned) {
  const int dpi = ExpectedDpi();
  ProfilerRun run(WindowsPath(kOstivprofExe));
  ASSERT_NE(run.form2, nullptr) << "no window titled \"Ostiv System Profiler 8\"";
  ExpectLaidOutAsDesigned(run.form2, profiler::test::Form2ClientSize,
                          profiler::test::Form2Controls(profiler::Form2{}), dpi);
}

TEST(ProfilerUnderWine, FrmwininfoIsLaidOutAsDesignedOnceFilled) {
  const int dpi = ExpectedDpi();
  ProfilerRun run(WindowsPath(kOstivprofExe));
  ASSERT_NE(run.form2, nullptr);
  HWND info = OpenAndFillFrmwininfo(run, dpi);
  ASSERT_NE(info, nullptr);
  const auto rows = profiler::test::FrmwininfoControls(profiler::Frmwininfo{});
  ExpectLaidOutAsDesigned(info, profiler::test::FrmwininfoClientSize, rows, dpi);
  // The row labels are sized to their captions, so the table gives their place only.
  for (int i = 0; i < profiler::InfoRowCount; ++i) {
    if (HWND label = FindDesigned(info, rows, profiler::test::RowName("Label1", i), dpi)) {
      EXPECT_EQ(TextOf(label), Wide(profiler::test::FrmwininfoCaptions[i])) << "row " << i;
    }
  }
}

TEST(ProfilerUnderWine, Form2ShowsTheMachinesAdapterAddressReadOnly) {
  const std::set<std::string> machine = ostiv::test::MachineAdapterAddresses();
  if (machine.empty()) GTEST_SKIP() << "no Ethernet adapter visible through Z:/sys/class/net";
  const int dpi = ExpectedDpi();
  ProfilerRun run(WindowsPath(kOstivprofExe));
  ASSERT_NE(run.form2, nullptr);
  HWND text1 =
      FindDesigned(run.form2, profiler::test::Form2Controls(profiler::Form2{}), "Text1", dpi);
  ASSERT_NE(text1, nullptr);
  const std::wstring shown = TextOf(text1);
  // The address is ASCII: its code units are its characters.
  EXPECT_EQ(machine.count(std::string(shown.begin(), shown.end())), 1u)
      << "Form2 shows " << testing::PrintToString(shown);
  EXPECT_NE(::GetWindowLongPtrW(text1, GWL_STYLE) & ES_READONLY, 0) << "the box is locked";
}

TEST(ProfilerUnderWine, QuitLabelEndsTheProgramWithExitCodeZero) {
  ProfilerRun run(WindowsPath(kOstivprofExe));
  ASSERT_NE(run.form2, nullptr);
  HWND label4 = FindDesigned(run.form2, profiler::test::Form2Controls(profiler::Form2{}), "Label4",
                             ExpectedDpi());
  ASSERT_NE(label4, nullptr);
  PostClick(label4);
  EXPECT_EQ(run.program.WaitForExit(), 0u);
}

TEST(ProfilerUnderWine, ReturnLinkClosesFrmwininfoAndShowsForm2) {
  const int dpi = ExpectedDpi();
  ProfilerRun run(WindowsPath(kOstivprofExe));
  ASSERT_NE(run.form2, nullptr);
  HWND info = OpenAndFillFrmwininfo(run, dpi);
  ASSERT_NE(info, nullptr);
  HWND back = FindDesigned(info, profiler::test::FrmwininfoControls(profiler::Frmwininfo{}),
                           "lblreturn", dpi);
  ASSERT_NE(back, nullptr);
  PostClick(back);
  EXPECT_TRUE(WaitUntilDestroyed(info)) << "frmwininfo is destroyed";
  EXPECT_EQ(run.program.WaitForWindow(kForm2Caption), run.form2);
  // Closing the last window ends the program.
  ::PostMessageW(run.form2, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.program.WaitForExit(), 0u);
}

TEST(EditorUnderWine, Form1IsLaidOutAsDesignedBelowItsMenuBar) {
  const int dpi = ExpectedDpi();
  RunningProgram program(WindowsPath(kOstivpenmorrowExe));
  HWND form1 = program.WaitForWindow(kForm1Caption);
  ASSERT_NE(form1, nullptr) << "no window titled \"Ostiv Penmorrow\"";
  ExpectLaidOutAsDesigned(form1, editor::test::Form1ClientSize,
                          editor::test::Form1Controls(editor::Form1{}), dpi);
  // The bar's items live in the program's own process, where Wine keeps menus: the window
  // layer's tests read them; here it is enough that the window has its bar.
  EXPECT_NE(::GetMenu(form1), nullptr);
  ::PostMessageW(form1, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u) << "closing the window with no text ends the program";
}

// ---- the information window under Wine's version settings -----------------------------------

// What version_rows prints for each setting (tests/profiler/version/wine_version_rows), by key.
std::map<std::string, std::wstring> ExpectedRows(const std::string& setting) {
  std::map<std::string, std::wstring> rows;
  std::ifstream file(std::string(kExpectedRowsDir) + "/" + setting + ".txt");
  std::string line;
  while (std::getline(file, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    rows[line.substr(0, equals)] = Wide(std::string_view(line).substr(equals + 1));
  }
  return rows;
}

// The key of each row of frmwininfo, top to bottom.
const std::array<const char*, profiler::InfoRowCount> kRowKeys{
    "VersionName", "VersionNumber", "BuildNumber", "ServicePack", "PlatformId",
    "Together",    "IsWin95",       "IsWin98",     "IsWinME",     "IsWinNT4",
    "IsWin2000",   "IsWinXP",       "GetWinVer"};

class InformationWindowUnderWineVersion : public testing::TestWithParam<const char*> {};

TEST_P(InformationWindowUnderWineVersion, ShowsEveryRowOfThatVersion) {
  const std::string setting = GetParam();
  const std::map<std::string, std::wstring> expected = ExpectedRows(setting);
  ASSERT_EQ(expected.size(), kRowKeys.size())
      << "rows of " << setting << " in " << kExpectedRowsDir;
  // Wine chooses the version by the program's file name: each setting has its own copy.
  const std::string exe = "ostivprof_" + setting + ".exe";
  SetWineVersionFor(Wide(exe), Wide(setting));
  const int dpi = ExpectedDpi();
  ProfilerRun run(WindowsPath(std::string(kVersionCopiesDir) + "/" + exe));
  ASSERT_NE(run.form2, nullptr);
  HWND info = OpenAndFillFrmwininfo(run, dpi);
  ASSERT_NE(info, nullptr);
  const auto values = RowValues(info, dpi);
  for (int i = 0; i < profiler::InfoRowCount; ++i) {
    EXPECT_EQ(values[i], expected.at(kRowKeys[i]))
        << profiler::test::FrmwininfoCaptions[i] << " under " << setting;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, InformationWindowUnderWineVersion,
                         testing::Values("win98", "winme", "win2k", "winxp", "win7"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ostiv::test

int main(int argc, char** argv) {
  // Coordinates of the programs' windows as they are, not scaled for a program that knows no DPI.
  using SetProcessDpiAwareFn = BOOL WINAPI();
  auto* dpiAware =
      win32_runtime::SystemFunction<SetProcessDpiAwareFn>(L"user32.dll", "SetProcessDPIAware");
  if (dpiAware) dpiAware();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
