/*
 * Reads back what an installer left on the system: build-tree paths are mapped onto Wine's Z:
 * drive, processes are started and awaited with a timeout, folders are walked recursively, and
 * registry values and shortcut files are read through the platform's own calls. RegistryString and
 * RegistryDword both go through one two-step registry query (size first, then data) into a
 * wide-string buffer, and each checks the value's type before using the bytes. Most failures come
 * back as an empty optional or empty string; a process or shell folder that fails also adds a
 * non-fatal test failure.
 */
#include "installed_package.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

namespace ostiv::test {

std::wstring WindowsPathOf(const std::string& path) {
  std::wstring wide = L"Z:";
  // Each '/' becomes a backslash and every other char is widened as it is, so "/tmp/a" gives
  // "Z:\tmp\a".
  for (char c : path) wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
  return wide;
}

std::optional<DWORD> RunAndWait(const std::wstring& commandLine,
                                std::chrono::milliseconds timeout) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command-line buffer, so it gets a mutable copy rather than
  // the caller's string.
  std::wstring line = commandLine;
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    ADD_FAILURE() << "cannot start " << testing::PrintToString(commandLine) << ": error "
                  << ::GetLastError();
    return std::nullopt;
  }
  ::CloseHandle(info.hThread);
  std::optional<DWORD> code;
  // Only a process that ends within the timeout yields an exit code; otherwise it is terminated
  // with code 1 and nothing is returned.
  if (::WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    ::GetExitCodeProcess(info.hProcess, &exitCode);
    code = exitCode;
  } else {
    ADD_FAILURE() << testing::PrintToString(commandLine) << " did not end within "
                  << timeout.count() << " ms";
    ::TerminateProcess(info.hProcess, 1);
  }
  ::CloseHandle(info.hProcess);
  return code;
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    ADD_FAILURE() << "no shell folder " << csidl;
    return L"";
  }
  return path;
}

namespace {

void CollectBelow(const std::wstring& folder, std::set<std::wstring>& entries) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // Skipping these keeps the walk from recursing into the folder itself or its parent without
    // end.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    entries.insert(path);
    // A folder is inserted before its contents are walked, so both the folder and everything below
    // it end up in the set.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CollectBelow(path, entries);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

std::set<std::wstring> EntriesBelow(const std::wstring& folder) {
  std::set<std::wstring> entries;
  CollectBelow(folder, entries);
  return entries;
}

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The value's bytes and type, or nothing.
std::optional<std::wstring> RawValue(HKEY root, const std::wstring& key, const std::wstring& name,
                                     DWORD& type) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD bytes = 0;
  std::optional<std::wstring> value;
  if (::RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
    // One extra unit keeps an odd byte count in the buffer: 7 bytes gives 7/2+1 = 4 units, that is
    // 8 bytes.
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(handle, name.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(data.data()), &bytes) == ERROR_SUCCESS) {
      // The second query leaves the real size in bytes; the integer division drops a trailing odd
      // byte.
      data.resize(bytes / sizeof(wchar_t));
      value = data;
    }
  }
  ::RegCloseKey(handle);
  return value;
}

}  // namespace

std::optional<std::wstring> RegistryString(HKEY root, const std::wstring& key,
                                           const std::wstring& name) {
  DWORD type = 0;
  auto value = RawValue(root, key, name, type);
  if (!value || type != REG_SZ) return std::nullopt;
  while (!value->empty() && value->back() == L'\0') value->pop_back();
  return value;
}

std::optional<DWORD> RegistryDword(HKEY root, const std::wstring& key, const std::wstring& name) {
  DWORD type = 0;
  auto value = RawValue(root, key, name, type);
  // A REG_DWORD needs at least 4 bytes, which is two wchar_t units in the buffer.
  if (!value || type != REG_DWORD || value->size() * sizeof(wchar_t) < sizeof(DWORD))
    return std::nullopt;
  DWORD number = 0;
  std::memcpy(&number, value->data(), sizeof number);
  return number;
}

bool RegistryKeyExists(HKEY root, const std::wstring& key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(handle);
  return true;
}

std::optional<Shortcut> ReadShortcut(const std::wstring& linkPath) {
  ::CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  std::optional<Shortcut> shortcut;
  // The && chain stops at the first failed step, and an interface that was never obtained stays
  // null, so the releases below touch only the ones that were.
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ))) {
    wchar_t target[MAX_PATH] = L"";
    wchar_t icon[MAX_PATH] = L"";
    int iconIndex = -1;
    // The path as stored, without asking the shell to resolve a moved target.
    if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
        SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &iconIndex))) {
      // A shortcut is returned only when both its target path and its icon location were read.
      shortcut = Shortcut{target, icon, iconIndex};
    }
  }
  if (file) file->Release();
  if (link) link->Release();
  ::CoUninitialize();
  return shortcut;
}

}  // namespace ostiv::test
