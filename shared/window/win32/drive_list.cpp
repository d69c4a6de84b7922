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

// Room below the box for the open list: about eight entries.
constexpr Twips kOpenListTwips = 2400;

int ClosedHeight(::HWND combo) {
  RECT closed{};
  ::GetWindowRect(combo, &closed);
  return closed.bottom - closed.top;
}

// A drop-down list is as high as its selection field and frame; the field follows the font,
// not the height the control was created with (that is the open list's). So the closed box
// stands as designed only when the field gets what the frame leaves. How a field height becomes
// a box height differs between versions of the platform (Wine makes the field two pixels
// higher than asked, and reports that height back), so the field is set, the box measured, and
// the field corrected by what is still missing.
void FitClosedHeight(::HWND combo, int pixels) {
  LRESULT field = ::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR) return;
  for (int round = 0; round < 3; ++round) {
    const int closed = ClosedHeight(combo);
    if (closed == pixels) return;
    field += pixels - closed;
    if (field < 1) return;
    ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

struct DriveListState final : DriveList, win32::ControlState {
  void AfterResize(const win32::PixelRect& pixels) override {
    const int listRoom = win32::TwipsToPixels(kOpenListTwips, window->app->dpi);
    ::SetWindowPos(hwnd, nullptr, 0, 0, pixels.width, pixels.height + listRoom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitClosedHeight(hwnd, pixels.height);
  }
};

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
  // Asked through the root folder rather than by the drive's name: the answer is the same, but
  // Wine, asked by name, first tries to read the raw device and complains on the terminal for
  // every drive whose device it may not read (as a rule its Z:, the whole Unix file system).
  ::HANDLE folder =
      ::CreateFileW(root.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return entry;
  wchar_t label[MAX_PATH + 1] = {};
  const BOOL named = ::GetVolumeInformationByHandleW(folder, label, MAX_PATH + 1, nullptr, nullptr,
                                                     nullptr, nullptr, 0);
  ::CloseHandle(folder);
  if (named && label[0]) {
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
  FitClosedHeight(state->hwnd, win32::TwipsToPixels(rect.height, window->app->dpi));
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
