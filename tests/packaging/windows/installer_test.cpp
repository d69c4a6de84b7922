// The installer as a user runs it, silently, under Wine: where it puts both programs and the
// uninstaller, the Start-menu shortcuts and the entry under Add or Remove Programs, both
// installed programs starting, an upgrade over an earlier version, and the uninstaller taking
// away everything the installer made. The cases share one Wine prefix and run one at a time.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <thread>

#include "installed_package.h"
#include "package_under_test.h"  // generated: the installers and what versions.cmake says
#include "running_program.h"

namespace ostiv::test {
namespace {

const std::wstring kUninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::wstring kUninstallKey = kUninstallRoot + L"\\" + kRegistryKey;
const std::wstring kUninstaller = L"Uninstall.exe";

// The caption of each program's first window.
std::wstring FirstWindowCaption(std::wstring_view exe) {
  return exe == L"ostivprof.exe" ? L"Ostiv System Profiler 8" : L"Ostiv Penmorrow";
}

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

struct InstallMode {
  const char* name;
  const wchar_t* option;  // on the installer's command line
  HKEY root;              // of the uninstall entry
  HKEY otherRoot;
  int programsBase;  // the shell folder below which the programs' folder lies
  const wchar_t* programsBelow;
  int startMenu;
};

const InstallMode kAllUsers{.name = "AllUsers",
                            .option = L"/AllUsers",
                            .root = HKEY_LOCAL_MACHINE,
                            .otherRoot = HKEY_CURRENT_USER,
                            .programsBase = CSIDL_PROGRAM_FILES,
                            .programsBelow = L"",
                            .startMenu = CSIDL_COMMON_PROGRAMS};
const InstallMode kCurrentUser{.name = "CurrentUser",
                               .option = L"/CurrentUser",
                               .root = HKEY_CURRENT_USER,
                               .otherRoot = HKEY_LOCAL_MACHINE,
                               .programsBase = CSIDL_LOCAL_APPDATA,
                               .programsBelow = L"\\Programs",
                               .startMenu = CSIDL_PROGRAMS};

std::wstring ProgramsParent(const InstallMode& mode) {
  return ShellFolder(mode.programsBase) + mode.programsBelow;
}
std::wstring InstallFolder(const InstallMode& mode) {
  return ProgramsParent(mode) + L"\\" + kFolder;
}

// What one listing holds and the other does not, for a failure message that names only those.
std::wstring Difference(const std::set<std::wstring>& now, const std::set<std::wstring>& before) {
  std::wstring text;
  for (const auto& path : now)
    if (!before.count(path)) text += L"\n  left: " + path;
  for (const auto& path : before)
    if (!now.count(path)) text += L"\n  taken: " + path;
  return text;
}

class Installer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) ||
                 RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey))
        << "an installation of an earlier run is still there";
  }

  // Whatever a failed case left installed goes, so that the next case starts clean.
  void TearDown() override {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      if (auto quiet = RegistryString(root, kUninstallKey, L"QuietUninstallString")) {
        RunAndWait(*quiet);
        WaitUntilUninstalled(root, L"");
      }
    }
  }

  // Every file and folder where an installation in this mode puts something.
  static std::set<std::wstring> Places(const InstallMode& mode) {
    auto places = EntriesBelow(ProgramsParent(mode));
    places.merge(EntriesBelow(ShellFolder(mode.startMenu)));
    return places;
  }

  static void Install(const std::string& installer, const InstallMode& mode) {
    const auto code = RunAndWait(L"\"" + WindowsPathOf(installer) + L"\" /S " + mode.option);
    ASSERT_EQ(code, DWORD{0}) << "the installer failed";
  }

  // The uninstaller copies itself away and returns at once; the copy does the work.
  static bool WaitUntilUninstalled(HKEY root, const std::wstring& folder) {
    for (int i = 0; i < 300; ++i) {
      if (!RegistryKeyExists(root, kUninstallKey) && (folder.empty() || !FileExists(folder)))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static void UninstallSilently(const InstallMode& mode) {
    const auto quiet = RegistryString(mode.root, kUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(quiet) << "the uninstall entry has no QuietUninstallString";
    EXPECT_EQ(*quiet,
              L"\"" + InstallFolder(mode) + L"\\" + kUninstaller + L"\" " + mode.option + L" /S");
    EXPECT_EQ(RunAndWait(*quiet), DWORD{0});
    EXPECT_TRUE(WaitUntilUninstalled(mode.root, InstallFolder(mode)))
        << "30 s after the uninstaller started, its entry or the folder is still there";
  }
};

class SilentInstall : public Installer, public testing::WithParamInterface<InstallMode> {};

TEST_P(SilentInstall, PutsProgramsShortcutsAndEntryInPlaceAndUninstallTakesThemAway) {
  const InstallMode& mode = GetParam();
  const auto before = Places(mode);
  Install(kInstaller, mode);
  if (HasFatalFailure()) return;
  const std::wstring folder = InstallFolder(mode);

  // The programs, the licence and the uninstaller, and nothing else.
  std::set<std::wstring> expected{folder + L"\\LICENSE.txt", folder + L"\\" + kUninstaller};
  for (const auto& program : kPrograms) expected.insert(folder + L"\\" + std::wstring(program.exe));
  EXPECT_EQ(EntriesBelow(folder), expected);

  // A shortcut per program, named by its product name, at the program and with its icon.
  const std::wstring startMenu = ShellFolder(mode.startMenu);
  for (const auto& program : kPrograms) {
    const std::wstring exe = folder + L"\\" + std::wstring(program.exe);
    const auto shortcut =
        ReadShortcut(startMenu + L"\\" + std::wstring(program.productName) + L".lnk");
    ASSERT_TRUE(shortcut) << "no shortcut " << testing::PrintToString(program.productName);
    EXPECT_EQ(Lower(shortcut->target), Lower(exe));
    EXPECT_EQ(Lower(shortcut->iconFile), Lower(exe));
    EXPECT_EQ(shortcut->iconIndex, 0);
  }

  // The entry under Add or Remove Programs, in this mode's part of the registry only.
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"DisplayName"), kDisplayName);
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"DisplayVersion"), kVersion);
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"Publisher"), kPublisher);
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"DisplayIcon"),
            folder + L"\\" + std::wstring(kPrograms[0].exe) + L",0");
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"InstallLocation"), folder);
  EXPECT_EQ(RegistryString(mode.root, kUninstallKey, L"UninstallString"),
            L"\"" + folder + L"\\" + kUninstaller + L"\" " + mode.option);
  // In KiB, as the control panel shows it: what the files take, give or take the rounding.
  ULONGLONG bytes = 0;
  for (const auto& path : expected) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
      bytes += (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }
  const auto size = RegistryDword(mode.root, kUninstallKey, L"EstimatedSize");
  ASSERT_TRUE(size) << "no EstimatedSize";
  EXPECT_NEAR(static_cast<double>(*size), static_cast<double>(bytes) / 1024.0, expected.size());
  EXPECT_FALSE(RegistryKeyExists(mode.otherRoot, kUninstallKey));

  // Both installed programs start and show their first windows.
  for (const auto& program : kPrograms) {
    RunningProgram running(folder + L"\\" + std::wstring(program.exe));
    ASSERT_TRUE(running.Started());
    EXPECT_TRUE(running.WaitForWindow(FirstWindowCaption(program.exe)))
        << testing::PrintToString(program.exe) << " showed no window";
  }

  UninstallSilently(mode);
  EXPECT_EQ(Difference(Places(mode), before), L"") << "the uninstaller left (or took) these";
  EXPECT_FALSE(RegistryKeyExists(mode.root, kUninstallKey));
  EXPECT_FALSE(RegistryKeyExists(mode.root, std::wstring(L"Software\\") + kPublisher));
}

INSTANTIATE_TEST_SUITE_P(Modes, SilentInstall, testing::Values(kAllUsers, kCurrentUser),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installer, UpgradesAnEarlierVersionInPlace) {
  const auto before = Places(kAllUsers);
  Install(kEarlierInstaller, kAllUsers);
  if (HasFatalFailure()) return;
  ASSERT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), kEarlierVersion);
  // A file of the user's in the folder survives the earlier version's removal.
  const std::wstring folder = InstallFolder(kAllUsers);
  const std::wstring notes = folder + L"\\notes.txt";
  HANDLE file = ::CreateFileW(notes.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ::CloseHandle(file);

  Install(kInstaller, kAllUsers);
  if (HasFatalFailure()) return;
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion"), kVersion);
  EXPECT_EQ(RegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation"), folder);
  EXPECT_TRUE(FileExists(notes));
  // One entry under Add or Remove Programs, not one per version.
  int entries = 0;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY uninstall = nullptr;
    if (::RegOpenKeyExW(root, kUninstallRoot.c_str(), 0, KEY_READ, &uninstall) != ERROR_SUCCESS)
      continue;
    wchar_t name[256];
    for (DWORD i = 0, length = 256; ::RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr,
                                                    nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 256) {
      if (RegistryString(uninstall, name, L"DisplayName") == kDisplayName) ++entries;
    }
    ::RegCloseKey(uninstall);
  }
  EXPECT_EQ(entries, 1);

  ASSERT_TRUE(::DeleteFileW(notes.c_str()));
  UninstallSilently(kAllUsers);
  EXPECT_EQ(Difference(Places(kAllUsers), before), L"") << "the uninstaller left (or took) these";
}

}  // namespace
}  // namespace ostiv::test
