// The drive list holds the system's drives, as the platform names them, in a drop-down list.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::Pixels;
using ostiv::test::RectInParent;
using ostiv::test::Win32WindowTest;

std::vector<std::wstring> Entries(HWND combo) {
  std::vector<std::wstring> entries;
  const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring entry(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
    entries.push_back(entry);
  }
  return entries;
}

TEST_F(Win32WindowTest, DriveListNamesEveryDriveAndStartsAtTheCurrentOne) {
  const win::TwipsRect rect{120, 1200, 3000, 315};
  win::DriveList* drives = win::AddDriveList(window, rect);
  HWND combo = win::test::HandleOf(drives);
  const LONG_PTR style = GetWindowLongPtrW(combo, GWL_STYLE);
  EXPECT_EQ(style & CBS_DROPDOWNLIST, CBS_DROPDOWNLIST);

  std::vector<wchar_t> letters;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (mask & (1u << i)) letters.push_back(static_cast<wchar_t>(L'a' + i));
  }
  const std::vector<std::wstring> entries = Entries(combo);
  ASSERT_EQ(entries.size(), letters.size());
  ASSERT_FALSE(entries.empty()) << "Wine has at least c: and z:";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].substr(0, 2), (std::wstring{letters[i], L':'}));
    // A label, where there is one, follows in brackets.
    EXPECT_TRUE(entries[i].size() == 2 ||
                (entries[i].substr(2, 2) == L" [" && entries[i].back() == L']'))
        << entries[i].c_str();
  }

  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  const auto selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(entries[static_cast<std::size_t>(selected)][0],
            static_cast<wchar_t>(std::towlower(folder[0])));

  // The closed box is as wide as asked; its height is the platform's, from the font.
  const RECT placed = RectInParent(combo);
  EXPECT_EQ(placed.left, Pixels(rect.left));
  EXPECT_EQ(placed.top, Pixels(rect.top));
  EXPECT_EQ(placed.right - placed.left, Pixels(rect.width));
}

}  // namespace
