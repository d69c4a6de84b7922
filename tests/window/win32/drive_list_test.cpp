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
}

// The closed box stands where its twips put it, as high as designed and not as its font makes
// it, also where that differs from the font's height by a pixel or more (at 96 DPI the font
// gives 21 pixels, at 120 DPI 24); and Move keeps the open list's room below it.
TEST_F(Win32WindowTest, DriveListIsAsHighAsDesigned) {
  for (const win::TwipsRect rect :
       {win::TwipsRect{1560, 1320, 4335, 315}, win::TwipsRect{120, 200, 3000, 435},
        win::TwipsRect{2401, 2881, 2000, 255}}) {
    win::DriveList* drives = win::AddDriveList(window, rect);
    HWND combo = win::test::HandleOf(drives);
    const RECT placed = RectInParent(combo);
    EXPECT_EQ(placed.left, Pixels(rect.left));
    EXPECT_EQ(placed.top, Pixels(rect.top));
    EXPECT_EQ(placed.right - placed.left, Pixels(rect.width));
    EXPECT_EQ(placed.bottom - placed.top, Pixels(rect.height)) << "height " << rect.height;

    const win::TwipsRect moved{600, 720, 2985, rect.height + 60};
    win::Move(drives, moved);
    const RECT after = RectInParent(combo);
    EXPECT_EQ(after.left, Pixels(moved.left));
    EXPECT_EQ(after.top, Pixels(moved.top));
    EXPECT_EQ(after.right - after.left, Pixels(moved.width));
    EXPECT_EQ(after.bottom - after.top, Pixels(moved.height)) << "moved to " << moved.height;
    RECT open{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
    EXPECT_GE(open.bottom - open.top, (after.bottom - after.top) + 4 * 13)
        << "the open list has room for a few entries";
  }
}

}  // namespace
