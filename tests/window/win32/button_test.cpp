// Command buttons over Win32: caption, click by mouse and keyboard, the graphical style.
#include <gtest/gtest.h>
#include <windows.h>

#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::RectInParent;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// The button's text is checked twice: through the platform's own window text and through Caption.
// The options are also expected to give it WS_TABSTOP.
TEST_F(Win32WindowTest, ButtonCaptionIsItsTextAndAClickRunsTheHandler) {
  int clicks = 0;
  win::Button* button = win::AddButton(
      window, {u"&Display Windows Information", {120, 4080, 3015, 495}, {}, {}, true});
  win::OnClick(button, [&] { ++clicks; });
  const HWND hwnd = win::test::HandleOf(button);
  wchar_t text[64] = {};
  ::GetWindowTextW(hwnd, text, 64);
  EXPECT_STREQ(text, L"&Display Windows Information");
  EXPECT_EQ(win::Caption(button), u"&Display Windows Information");
  EXPECT_NE(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP, 0);

  // Each of the two click paths that follow must raise the count by exactly one.
  ShowAndPaint();
  ::SendMessageW(hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  // Alt with the access key, through the message loop.
  ostiv::test::PostAltCharacter(Handle(), L'd');
  // PostAltCharacter only posts the keys, so the handler runs when ProcessPendingEvents dispatches
  // them; that is why the count is 2 only after this call.
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(clicks, 2);
  win::SetCaption(button, u"Again");
  EXPECT_EQ(win::Caption(button), u"Again");
}

// A button given a Color gets BS_OWNERDRAW and is drawn in that colour, while one without a colour
// stays a BS_PUSHBUTTON. The middle pixel must be the colour, but the top-left corner must not be,
// because of the raised edge.
TEST_F(Win32WindowTest, ButtonWithABackColourIsDrawnInIt) {
  win::Button* plain = win::AddButton(window, {u"Plain", {0, 0, 1500, 495}, {}, {}, true});
  win::Button* coloured =
      win::AddButton(window, {u"", {0, 600, 1500, 495}, win::Color{0x30, 0xA0, 0x50}, {}, true});
  EXPECT_EQ(::GetWindowLongPtrW(win::test::HandleOf(plain), GWL_STYLE) & BS_TYPEMASK,
            BS_PUSHBUTTON);
  const HWND hwnd = win::test::HandleOf(coloured);
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  ShowAndPaint();
  const RECT rect = RectInParent(hwnd);
  // The middle is taken in the parent's coordinates, where PixelAt samples; for example, left 10
  // and right 110 give x 60.
  const int middleX = (rect.left + rect.right) / 2;
  const int middleY = (rect.top + rect.bottom) / 2;
  EXPECT_EQ(ostiv::test::PixelAt(Handle(), middleX, middleY), RGB(0x30, 0xA0, 0x50));
  EXPECT_NE(ostiv::test::PixelAt(Handle(), rect.left, rect.top), RGB(0x30, 0xA0, 0x50))
      << "inside a raised edge";
}

}  // namespace
