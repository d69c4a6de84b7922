// The drive list: the platform's drop-down list of the system's drives, as its drive list box
// names them ("c: [SYSTEM]").
#include <windows.h>

#include <cwctype>
#include <string>
#include <vector>

#include "app_state.h"
#include "control_state.h"
#include "twips.h"

namespace win {

namespace {

struct DriveListState final : DriveList, win32::ControlState {};

// Room below the box for the open list: about eight entries.
constexpr Twips kOpenListTwips = 2400;

std::vector<std::wstring> DriveRoots() {
  std::vector<std::wstring> roots;
  const DWORD units = ::GetLogicalDriveStringsW(0, nullptr);
  if (units == 0) return roots;
  std::wstring all(units, L'\0');
  const DWORD written = ::GetLogicalDriveStringsW(units, all.data());
  for (std::size_t start = 0; start < written;) {
    const std::size_t end = all.find(L'\0', start);
    if (end == start || end == std::wstring::npos) break;
    roots.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return roots;
}

// Only drives that answer at once are asked for their label: an empty floppy or disc drive
// would keep the window from opening while it spins up.
std::wstring Entry(const std::wstring& root) {
  std::wstring entry{static_cast<wchar_t>(std::towlower(root[0])), L':'};
  const UINT type = ::GetDriveTypeW(root.c_str());
  if (type != DRIVE_FIXED && type != DRIVE_RAMDISK && type != DRIVE_REMOTE) return entry;
  wchar_t label[MAX_PATH + 1] = {};
  if (::GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                              0) &&
      label[0]) {
    entry += L" [";
    entry += label;
    entry += L"]";
  }
  return entry;
}

// The drive of the current folder, where the list starts; 0 when it has none (a UNC path).
wchar_t CurrentDriveLetter() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, folder);
  if (length >= 2 && length <= MAX_PATH && folder[1] == L':') {
    return static_cast<wchar_t>(std::towlower(folder[0]));
  }
  return 0;
}

}  // namespace

DriveList* AddDriveList(Window* window, const TwipsRect& rect) {
  auto state = std::make_unique<DriveListState>();
  TwipsRect withList = rect;
  withList.height += kOpenListTwips;
  state->hwnd =
      win32::CreateChild(window, L"COMBOBOX", u"",
                         WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, withList);
  // No message box for a drive without its medium, and no wait for one.
  const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const wchar_t current = CurrentDriveLetter();
  LRESULT selected = 0;
  for (const std::wstring& root : DriveRoots()) {
    const std::wstring entry = Entry(root);
    const LRESULT index =
        ::SendMessageW(state->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (index >= 0 && entry[0] == current) selected = index;
  }
  ::SetErrorMode(oldMode);
  ::SendMessageW(state->hwnd, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return win32::AttachToWindow(window, std::move(state));
}

}  // namespace win
