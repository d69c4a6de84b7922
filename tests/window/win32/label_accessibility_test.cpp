// Labels as screen readers meet them through MSAA: a clickable one is a push button with its
// access key and a default action that clicks it; any other stays the platform's static text.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>
#include <new>
#include <string>

#include "com_values.h"
#include "test_app.h"
#include "win32/msaa_overlay.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/window_messages.h"

namespace {

using ostiv::test::Self;
using ostiv::test::Take;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

struct LabelAccessibilityTest : Win32WindowTest {
  win::Label* Add(std::u16string_view caption) {
    win::LabelOptions options;
    options.caption = std::u16string(caption);
    options.rect = {120, 120, 2400, 300};
    return win::AddLabel(window, options);
  }
  IAccessible* Object(win::Label* label) {
    IAccessible* object = nullptr;
    EXPECT_EQ(::AccessibleObjectFromWindow(win::test::HandleOf(label), OBJID_CLIENT,
                                           __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object)),
              S_OK);
    return object;
  }
};

TEST_F(LabelAccessibilityTest, AClickableLabelIsAButtonWithItsAccessKey) {
  win::Label* label = Add(u"&Balloon help");
  int clicks = 0;
  win::OnClick(label, [&clicks] { ++clicks; });
  IAccessible* object = Object(label);
  ASSERT_NE(object, nullptr);
  VARIANT role;
  ASSERT_EQ(object->get_accRole(Self(), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  BSTR text = nullptr;
  ASSERT_EQ(object->get_accName(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Balloon help");
  ASSERT_EQ(object->get_accKeyboardShortcut(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Alt+B");
  ASSERT_EQ(object->get_accDefaultAction(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Press");
  VARIANT state;
  ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
  EXPECT_FALSE(state.lVal & STATE_SYSTEM_READONLY);
  ASSERT_EQ(object->accDoDefaultAction(Self()), S_OK);
  EXPECT_EQ(clicks, 0) << "the click waits for the label's queue, not the reader's call";
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(clicks, 1);
  // A new caption is read at once.
  win::SetCaption(label, u"&Quit");
  ASSERT_EQ(object->get_accKeyboardShortcut(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Alt+Q");
  object->Release();
}

TEST_F(LabelAccessibilityTest, OtherLabelsStayThePlatformsText) {
  win::Label* label = Add(u"Version 2004");
  IAccessible* object = Object(label);
  ASSERT_NE(object, nullptr);
  IAccessible* standard = nullptr;
  ASSERT_EQ(::CreateStdAccessibleObject(win::test::HandleOf(label), OBJID_CLIENT,
                                        __uuidof(IAccessible), reinterpret_cast<void**>(&standard)),
            S_OK);
  VARIANT role;
  VARIANT platformRole;
  ASSERT_EQ(object->get_accRole(Self(), &role), S_OK);
  ASSERT_EQ(standard->get_accRole(Self(), &platformRole), S_OK);
  EXPECT_EQ(role.lVal, platformRole.lVal);
  EXPECT_NE(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  standard->Release();
  object->Release();
}

TEST_F(LabelAccessibilityTest, AnObjectHeldPastItsLabelAsksNothingOfIt) {
  win::Label* label = Add(u"&About");
  win::OnClick(label, [] {});
  IAccessible* object = Object(label);
  ASSERT_NE(object, nullptr);
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
  VARIANT role;
  // The platform's object answers (with an error, its window gone); nothing of ours is asked.
  object->get_accRole(Self(), &role);
  EXPECT_NE(object->accDoDefaultAction(Self()), S_OK);
  object->Release();
}

// A client's call reaches the overlay through COM, which cannot carry a C++ exception: an answer
// that runs out of memory is E_OUTOFMEMORY to the client.
TEST_F(LabelAccessibilityTest, AnOverlaysAnswerThatRunsOutOfMemoryIsAnErrorToTheClient) {
  auto overrides = std::make_shared<win::win32::AccessibleOverrides>();
  overrides->name = []() -> std::u16string { throw std::bad_alloc(); };
  overrides->setValue = [](std::u16string_view) -> HRESULT { throw std::bad_alloc(); };
  IAccessible* object = win::win32::NewAccessibleOverlay(Handle(), overrides);
  ASSERT_NE(object, nullptr);
  HRESULT named = S_OK;
  HRESULT valued = S_OK;
  BSTR text = nullptr;
  BSTR value = ::SysAllocString(L"new");
  EXPECT_NO_THROW(named = object->get_accName(Self(), &text));
  EXPECT_NO_THROW(valued = object->put_accValue(Self(), value));
  EXPECT_EQ(named, E_OUTOFMEMORY);
  EXPECT_EQ(valued, E_OUTOFMEMORY);
  ::SysFreeString(value);
  object->Release();
}

}  // namespace
