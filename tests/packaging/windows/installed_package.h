#pragma once
// What an installer run under Wine left on the system, read back through the platform as
// Windows' own tools read it: files, Start-menu shortcuts (.lnk) and the registry.

#include <windows.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace ostiv::test {

// A path of the build tree as Wine's Z: drive shows it.
std::wstring WindowsPathOf(const std::string& path);

// Runs the command line and waits for the process to end; its exit code, or nothing (and a
// test failure) if it could not start or did not end in time.
std::optional<DWORD> RunAndWait(const std::wstring& commandLine,
                                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A shell folder (CSIDL_PROGRAM_FILES, CSIDL_COMMON_PROGRAMS, ...), without a trailing slash.
std::wstring ShellFolder(int csidl);

// Every file and folder below the folder, as full paths; empty if it does not exist.
std::set<std::wstring> EntriesBelow(const std::wstring& folder);

bool FileExists(const std::wstring& path);

// A string value of the registry (REG_SZ), or nothing if the key or the value is missing.
std::optional<std::wstring> RegistryString(HKEY root, const std::wstring& key,
                                           const std::wstring& name);
std::optional<DWORD> RegistryDword(HKEY root, const std::wstring& key, const std::wstring& name);
bool RegistryKeyExists(HKEY root, const std::wstring& key);

// What a shortcut file points at and which icon it shows, as the shell reads them.
struct Shortcut {
  std::wstring target;
  std::wstring iconFile;
  int iconIndex = -1;
};
std::optional<Shortcut> ReadShortcut(const std::wstring& linkPath);

}  // namespace ostiv::test
