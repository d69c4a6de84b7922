// Tab, focus, activation and reading order over Win32: the children's z-order, walked by the
// platform's dialog navigation in the message loop. The focus belongs to the active window, so
// these run one at a time, with no other test's windows taking the activation away.
#include <gtest/gtest.h>
#include <windows.h>

#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::HeldKeys;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// Declaration order is creation order, so the children's z-order is A, label, B, C. Tops are in
// twips: A 0, label 500, B 1000, C 1500.
struct TabFixture : Win32WindowTest {
  win::Button* a = Add(u"A", 0);
  win::Label* label = win::AddLabel(window, u"Between", {0, 500, 1000, 255});
  win::Button* b = Add(u"B", 1000);
  win::Button* c = Add(u"C", 1500);

  win::Button* Add(const char16_t* caption, win::Twips top) {
    return win::AddButton(window, {caption, {0, top, 1000, 375}, {}, {}, true});
  }

  // Tab posts the key to whichever control has the focus, runs the loop, and returns the new
  // focus. In the Shift case, held stays alive through ProcessPendingEvents because navigation
  // reads Shift while handling the key.
  HWND Tab(bool shift = false) {
    if (shift) {
      HeldKeys held{VK_SHIFT};
      ostiv::test::PostKey(::GetFocus(), VK_TAB);
      win::ProcessPendingEvents(TestApp());
    } else {
      ostiv::test::PostKey(::GetFocus(), VK_TAB);
      win::ProcessPendingEvents(TestApp());
    }
    return ::GetFocus();
  }
};

HWND H(const win::Control* control) { return win::test::HandleOf(control); }

// A focus set on a hidden window must be remembered and applied when the window is shown.
TEST_F(TabFixture, FocusGivenBeforeTheFirstShowHoldsOnceShown) {
  win::SetFocus(b);
  ShowAndPaint();
  EXPECT_EQ(::GetFocus(), H(b));
}

TEST_F(TabFixture, TabFollowsCreationAndPassesOverLabels) {
  win::SetFocus(a);
  ShowAndPaint();
  EXPECT_EQ(Tab(), H(b));
  EXPECT_EQ(Tab(), H(c));
  EXPECT_EQ(Tab(), H(a)) << "round again";
  EXPECT_EQ(Tab(true), H(c)) << "Shift+Tab goes back";
}

// Creation order is A, B, C. Moving A to just after C gives B, C, A, so Tab from B visits C, then
// A, then wraps to B.
TEST_F(TabFixture, SetTabOrderPutsTheSecondRightAfterTheFirst) {
  win::SetTabOrder(c, a);  // B, C, A
  win::SetFocus(b);
  ShowAndPaint();
  EXPECT_EQ(Tab(), H(c));
  EXPECT_EQ(Tab(), H(a));
  EXPECT_EQ(Tab(), H(b));
}

// A moves to the end of the z-order, so the label becomes the first child. From C, Tab reaches A
// and then wraps around to B.
TEST_F(TabFixture, ReadLastMovesTheControlToTheEndOfTheOrder) {
  win::ReadLast(a);
  EXPECT_EQ(::GetWindow(H(a), GW_HWNDLAST), H(a));
  EXPECT_EQ(::GetWindow(Handle(), GW_CHILD), H(label));
  win::SetFocus(c);
  ShowAndPaint();
  EXPECT_EQ(Tab(), H(a));
  EXPECT_EQ(Tab(), H(b));
}

// Placing the label directly before B lets its access key Alt+N move the focus to the next control
// after the label, which is B, even while C holds the focus.
TEST_F(TabFixture, LabelForStandsJustAboveItsControl) {
  win::Label* name = win::AddLabel(window, u"&Name", {2000, 0, 1000, 255});
  win::SetLabelFor(name, b);
  EXPECT_EQ(::GetWindow(H(b), GW_HWNDPREV), H(name));
  EXPECT_EQ(::GetWindow(H(a), GW_HWNDNEXT), H(label)) << "the others keep their order";
  win::SetFocus(c);
  ShowAndPaint();
  ostiv::test::PostAltCharacter(H(c), L'n');
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(::GetFocus(), H(b));
}

// Another window takes the activation. When it closes and this window is shown again, the focus
// must return to C and not land on the first control.
TEST_F(TabFixture, TheFocusComesBackWhenTheWindowIsActivatedAgain) {
  win::SetFocus(c);
  ShowAndPaint();
  win::Window* other = win::AddWindow(TestApp(), ostiv::test::TestWindowOptions());
  win::ShowWindow(other);
  ASSERT_TRUE(ostiv::test::DeliverUntil(
      [other] { return ::GetActiveWindow() == win::test::HandleOf(other); }));
  win::CloseWindow(other);
  win::ShowWindow(window);
  EXPECT_TRUE(ostiv::test::DeliverUntil([this] { return ::GetFocus() == H(c); }));
}

// B is invisible, so navigation skips it and goes from A straight to C.
TEST_F(TabFixture, HidingAControlTakesItOutOfTheTabOrder) {
  win::SetVisible(b, false);
  EXPECT_FALSE(win::IsVisible(b));
  win::SetFocus(a);
  ShowAndPaint();
  EXPECT_EQ(Tab(), H(c));
}

// Nothing links the label to After; the access key reaches it only because After is the next
// control in z-order.
TEST_F(Win32WindowTest, AccessKeyOfALabelWithoutClickFocusesTheNextControl) {
  win::Button* before = win::AddButton(window, {u"Before", {0, 0, 1000, 375}, {}, {}, true});
  win::Label* name = win::AddLabel(window, u"&Name:", {0, 600, 1000, 255});
  win::Button* after = win::AddButton(window, {u"After", {1200, 600, 1000, 375}, {}, {}, true});
  (void)name;
  win::SetFocus(before);
  ShowAndPaint();
  ASSERT_EQ(::GetFocus(), win::test::HandleOf(before));
  ostiv::test::PostAltCharacter(win::test::HandleOf(before), L'n');
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(::GetFocus(), win::test::HandleOf(after));
}

// DeliverUntil polls because activation arrives through messages, not during the ShowWindow call.
TEST(Win32Window, ShowWindowMakesItTheActiveWindow) {
  win::Window* first = win::AddWindow(TestApp(), ostiv::test::TestWindowOptions());
  win::Window* second = win::AddWindow(TestApp(), ostiv::test::TestWindowOptions());
  const auto active = [](win::Window* window) {
    return [window] { return ::GetActiveWindow() == win::test::HandleOf(window); };
  };
  win::ShowWindow(first);
  ASSERT_TRUE(ostiv::test::DeliverUntil(active(first)));
  win::ShowWindow(second);
  EXPECT_TRUE(ostiv::test::DeliverUntil(active(second)));
  win::ShowWindow(first);  // already shown: only brought to the front
  EXPECT_TRUE(ostiv::test::DeliverUntil(active(first)));
  win::CloseWindow(first);
  win::CloseWindow(second);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace
