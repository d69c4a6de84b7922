// EM_SHOWBALLOONTIP reaches the text box with the platform's own record: the real edit control
// of a box that wraps, our own view of a box whose lines run on (the editor's). Wine's edit
// control answers 0 and shows nothing, so what is checked is the message the box received.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/window_messages.h"

namespace {

using ostiv::test::Win32WindowTest;

struct ReceivedTip {
  WPARAM wParam;
  DWORD cbStruct;
  std::wstring title;
  std::wstring text;
  INT icon;
};

// Every EM_SHOWBALLOONTIP the edit control gets, as it gets it.
std::vector<ReceivedTip> received;
WNDPROC editProc = nullptr;

LRESULT CALLBACK Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_SHOWBALLOONTIP) {
    const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
    received.push_back({wParam, tip->cbStruct, tip->pszTitle, tip->pszText, tip->ttiIcon});
  }
  return CallWindowProcW(editProc, hwnd, message, wParam, lParam);
}

class BalloonTip : public Win32WindowTest, public testing::WithParamInterface<win::ScrollBars> {
 protected:
  void SetUp() override {
    win::TextBoxOptions options;
    options.rect = {120, 120, 4455, 4335};
    options.multiLine = true;
    options.scrollBars = GetParam();
    box = win::AddTextBox(window, options);
    HWND edit = win::test::HandleOf(box);
    received.clear();
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recording)));
    ShowAndPaint();
  }

  win::LRESULT Show(win::HWND target, std::uint32_t size, win::UINT message = EM_SHOWBALLOONTIP) {
    const win::EDITBALLOONTIP tip{size, title.c_str(), text.c_str(), TTI_INFO};
    return win::SendMessageA(target, message, 0, reinterpret_cast<win::LPARAM>(&tip));
  }

  win::TextBox* box = nullptr;
  const std::u16string title = u"Enter text";
  const std::u16string text = u"Enter any text you want into the textbox";
};

TEST_P(BalloonTip, ReachesTheBoxAsThePlatformsRecord) {
  const win::LRESULT result = Show(win::WindowHandle(box), win::EDITBALLOONTIP_SIZE32);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].wParam, 0u);
  EXPECT_EQ(received[0].cbStruct, sizeof(EDITBALLOONTIP)) << "the size this program's own has";
  EXPECT_EQ(received[0].title, L"Enter text");
  EXPECT_EQ(received[0].text, L"Enter any text you want into the textbox");
  EXPECT_EQ(received[0].icon, TTI_INFO);
  // What the box answers is passed on: 1 where it shows the balloon, 0 from Wine's edit control.
  EXPECT_TRUE(result == 0 || result == 1) << result;
  // The native size is taken as well.
  Show(win::WindowHandle(box), sizeof(win::EDITBALLOONTIP));
  EXPECT_EQ(received.size(), 2u);
}

TEST_P(BalloonTip, WrongSizesMessagesAndTargetsSendNothing) {
  win::Label* label = win::AddLabel(window, u"label", {0, 0, 1000, 300});
  EXPECT_EQ(Show(win::WindowHandle(box), 12), 0);
  EXPECT_EQ(Show(win::WindowHandle(label), win::EDITBALLOONTIP_SIZE32), 0);
  EXPECT_EQ(Show(nullptr, win::EDITBALLOONTIP_SIZE32), 0);
  EXPECT_EQ(Show(win::WindowHandle(box), win::EDITBALLOONTIP_SIZE32, EM_SHOWBALLOONTIP + 1), 0);
  EXPECT_EQ(win::SendMessageA(win::WindowHandle(box), EM_SHOWBALLOONTIP, 0, 0), 0);
  EXPECT_TRUE(received.empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, BalloonTip,
                         testing::Values(win::ScrollBars::None, win::ScrollBars::Both),
                         [](const testing::TestParamInfo<win::ScrollBars>& info) {
                           return std::string(info.param == win::ScrollBars::None ? "Wrapping"
                                                                                  : "LinesRunOn");
                         });

}  // namespace
