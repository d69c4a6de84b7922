// Menus over Win32: the menu bar's and items' texts as the platform holds them, the accelerator
// table built from the shortcuts, and the keys that run them through the message loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::HeldKeys;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;
using win::Key;
using win::Modifiers;

// MenuText reads an item's caption by position, since the last flag is TRUE. The buffer starts
// zeroed, so a failed call gives an empty string, and a caption that does not fit in the 128
// characters comes back shortened.
std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 128;
  ::GetMenuItemInfoW(menu, position, TRUE, &info);
  return text;
}

// Members are initialized in declaration order. Each menu is added before its items, so File's
// items sit at positions 0 to 2 and About at position 0 of Help. Each item's handler counts in its
// own slot of runs: Open 0, Save As 1, Quit 2, About 3. Quit gets an empty shortcut, which the
// later tests rely on.
struct MenuFixture : Win32WindowTest {
  win::Menu* file = win::AddMenu(window, u"&File");
  std::vector<int> runs = std::vector<int>(4, 0);
  win::MenuItem* open = Item(file, u"&Open...", {Modifiers::Ctrl, Key::O}, 0);
  win::MenuItem* saveAs = Item(file, u"Save &As", {Modifiers::Ctrl | Modifiers::Shift, Key::S}, 1);
  win::MenuItem* quit = Item(file, u"&Quit", {}, 2);
  win::Menu* help = win::AddMenu(window, u"&Help");
  win::MenuItem* about = Item(help, u"&About", {Modifiers::None, Key::F1}, 3);

  // The index is captured by value, so every item keeps counting into its own slot long after Item
  // returns.
  win::MenuItem* Item(win::Menu* menu, std::u16string caption, win::Shortcut shortcut, int index) {
    win::MenuItem* item = win::AddMenuItem(menu, {std::move(caption), shortcut});
    win::OnClick(item, [this, index] { ++runs[static_cast<std::size_t>(index)]; });
    return item;
  }
};

// The platform holds each item's text as its caption, then a tab, then the shortcut's name. Quit
// has no shortcut, so its text has no tab.
TEST_F(MenuFixture, BarAndItemsHoldTheCaptionsWithTheShortcutsAfterATab) {
  const HMENU bar = ::GetMenu(Handle());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(::GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), L"&File");
  EXPECT_EQ(MenuText(bar, 1), L"&Help");
  const HMENU fileMenu = ::GetSubMenu(bar, 0);
  ASSERT_EQ(::GetMenuItemCount(fileMenu), 3);
  EXPECT_EQ(MenuText(fileMenu, 0), L"&Open...\tCtrl+O");
  EXPECT_EQ(MenuText(fileMenu, 1), L"Save &As\tCtrl+Shift+S");
  EXPECT_EQ(MenuText(fileMenu, 2), L"&Quit");
  EXPECT_EQ(MenuText(::GetSubMenu(bar, 1), 0), L"&About\tF1");
}

// WM_COMMAND with Quit's command id counts only in slot 2, and ids that belong to no item count
// nowhere.
TEST_F(MenuFixture, ChoosingAnItemRunsItsHandlerAndNothingElse) {
  ::SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(win::test::CommandOf(quit), 0), 0);
  EXPECT_EQ(runs, (std::vector<int>{0, 0, 1, 0}));
  // Enter and Escape in the window send IDOK and IDCANCEL, which are no menu items.
  ::SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ::SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  EXPECT_EQ(runs, (std::vector<int>{0, 0, 1, 0}));
}

// The table holds three entries because Quit's empty shortcut adds none. They follow the order in
// which the items were added. The 8-entry buffer is larger than the table, so the return value is
// the entry count. FVIRTKEY means key holds a virtual-key code, and 'O' is the code for O.
TEST_F(MenuFixture, AcceleratorTableHoldsEveryShortcut) {
  const HACCEL table = win::test::AcceleratorsOf(window);
  ASSERT_NE(table, nullptr);
  ACCEL entries[8] = {};
  ASSERT_EQ(::CopyAcceleratorTableW(table, entries, 8), 3);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[0].key, 'O');
  EXPECT_EQ(entries[0].cmd, win::test::CommandOf(open));
  EXPECT_EQ(entries[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
  EXPECT_EQ(entries[1].key, 'S');
  EXPECT_EQ(entries[1].cmd, win::test::CommandOf(saveAs));
  EXPECT_EQ(entries[2].fVirt, FVIRTKEY);
  EXPECT_EQ(entries[2].key, VK_F1);
  EXPECT_EQ(entries[2].cmd, win::test::CommandOf(about));
}

// The message is built by hand: WM_KEYDOWN for 'O' with a repeat count of 1. TranslateAcceleratorW
// reads the modifier state as it runs, so the match depends on HeldKeys holding Ctrl only inside
// the braces.
TEST_F(MenuFixture, TranslateAcceleratorRunsTheItemForItsKeysOnly) {
  MSG key{Handle(), WM_KEYDOWN, 'O', 1, 0, {}};
  {
    HeldKeys ctrl{VK_CONTROL};
    EXPECT_TRUE(::TranslateAcceleratorW(Handle(), win::test::AcceleratorsOf(window), &key));
  }
  EXPECT_EQ(runs, (std::vector<int>{1, 0, 0, 0}));
  // O without Ctrl is typing, not the shortcut.
  EXPECT_FALSE(::TranslateAcceleratorW(Handle(), win::test::AcceleratorsOf(window), &key));
  EXPECT_EQ(runs, (std::vector<int>{1, 0, 0, 0}));
}

// HeldKeys must stay alive while ProcessPendingEvents runs, because translation reads the
// modifiers when the posted key is handled, not when it is posted. The result shows Save As (slot
// 1) and About (slot 3) ran, so the loop translated the keys before the button saw them.
TEST_F(MenuFixture, ShortcutsReachTheMenuBeforeTheFocusedControl) {
  win::Button* button = win::AddButton(window, {u"Focus", {0, 0, 1000, 375}, {}, {}, true});
  ShowAndPaint();
  // Keys go to the focused control; posted to it, they pass the message loop first.
  {
    HeldKeys ctrlShift{VK_CONTROL, VK_SHIFT};
    ostiv::test::PostKey(win::test::HandleOf(button), 'S');
    win::ProcessPendingEvents(TestApp());
  }
  ostiv::test::PostKey(win::test::HandleOf(button), VK_F1);
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(runs, (std::vector<int>{0, 1, 0, 1}));
}

// The command is posted, not sent, so the handler closes the window from inside the message loop.
// The fixture's OnDestroyed hook sets closed, and its destructor then skips its own CloseWindow.
TEST_F(MenuFixture, AHandlerMayCloseItsOwnWindow) {
  win::OnClick(quit, [this] { win::CloseWindow(window); });
  ::PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(win::test::CommandOf(quit), 0), 0);
  win::ProcessPendingEvents(TestApp());
  EXPECT_TRUE(closed);
}

}  // namespace
