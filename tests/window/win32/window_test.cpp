// Top-level windows over Win32, read back through the platform: texts, frames and client areas
// in pixels of the screen's DPI, placement, back colour.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/window.h"

namespace {

using ostiv::test::Pixels;
using ostiv::test::TestApp;
using ostiv::test::TestWindowOptions;
using ostiv::test::Win32WindowTest;

// Reads at most 255 characters plus the terminator. Every caption set in these tests is shorter
// than that.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

// GetClientRect's left and top are always 0, so right and bottom are the client width and height
// in pixels.
SIZE ClientPixels(HWND hwnd) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  return {client.right, client.bottom};
}

// Compares the screen DC's vertical DPI with the DPI the app converts at.
TEST(Win32Dpi, TheAppConvertsAtTheScreensDpi) {
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(win::test::DpiOf(TestApp()), dpi);
  // Set by the run at another DPI, so that it cannot pass at the default one.
  if (const char* expected = std::getenv("OSTIV_EXPECT_DPI")) {
    // atoi gives 0 for a value that is not a number, which fails the check instead of skipping it.
    EXPECT_EQ(dpi, std::atoi(expected));
  }
}

TEST_F(Win32WindowTest, CaptionIsTheWindowsTextUnchanged) {
  EXPECT_EQ(TextOf(Handle()), L"Test");
  // A leading byte-order mark and text beyond the code page stay as they are.
  const std::u16string caption = u"\uFEFFOstiv \u00e9\u4e2d \U0001F600";
  win::SetCaption(window, caption);
  // The cast relies on wchar_t being 16-bit UTF-16 on Windows, the same code units as char16_t.
  // The surrogate pair for U+1F600 then compares unit for unit.
  EXPECT_EQ(TextOf(Handle()), std::wstring(reinterpret_cast<const wchar_t*>(caption.c_str())));
  EXPECT_EQ(win::Caption(window), caption);
}

struct ClientCase {
  const char* name;
  win::Border border;
  bool menu;
  win::TwipsSize client;
};

void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.name; }

class WindowClientArea : public testing::TestWithParam<ClientCase> {};

TEST_P(WindowClientArea, IsTheTwipsAtTheScreensDpiBelowAnyMenuBar) {
  const ClientCase& c = GetParam();
  win::WindowOptions options = TestWindowOptions(c.client);
  options.border = c.border;
  win::Window* window = win::AddWindow(TestApp(), options);
  if (c.menu) {
    win::Menu* file = win::AddMenu(window, u"&File");
    win::AddMenuItem(file, {u"&Quit", {}});
    win::AddMenu(window, u"&Edit");
    win::AddMenu(window, u"&Search and replace");
    win::AddMenu(window, u"&Help");
  }
  const HWND hwnd = win::test::HandleOf(window);
  const SIZE client = ClientPixels(hwnd);
  EXPECT_EQ(client.cx, Pixels(c.client.width));
  EXPECT_EQ(client.cy, Pixels(c.client.height));
  // Read back from the pixels: the same twips wherever they are whole pixels at this DPI.
  const win::TwipsSize back = win::ClientSize(window);
  EXPECT_EQ(Pixels(back.width), client.cx);
  EXPECT_EQ(Pixels(back.height), client.cy);
  // The tolerance is half a pixel in twips plus one. At 96 DPI, 1440 / 192 = 7 by integer
  // division, so 8 twips.
  EXPECT_NEAR(back.width, c.client.width, 1440 / (2 * win::test::DpiOf(TestApp())) + 1);
  EXPECT_EQ(::GetMenu(hwnd) != nullptr, c.menu);

  RECT outer{};
  ::GetWindowRect(hwnd, &outer);
  const win::TwipsRect twips = win::OuterRect(window);
  EXPECT_EQ(Pixels(twips.width), outer.right - outer.left);
  EXPECT_EQ(Pixels(twips.height), outer.bottom - outer.top);
  // The outer height is checked against the client height, so a menu bar or frame must add to it.
  EXPECT_GT(outer.bottom - outer.top, client.cy) << "the outer size includes the frame";

  // Only a Sizable border gets the thick frame and the maximise and minimise boxes. FixedSingle
  // has none of them, and both keep the system menu.
  const auto style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  const bool sizable = c.border == win::Border::Sizable;
  EXPECT_EQ((style & WS_THICKFRAME) != 0, sizable);
  EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, sizable);
  EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, sizable);
  EXPECT_NE(style & WS_SYSMENU, 0) << "the close box";
  // This test makes its own window rather than using the fixture's, so it closes that window and
  // processes the pending events itself.
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

INSTANTIATE_TEST_SUITE_P(
    Borders, WindowClientArea,
    testing::Values(ClientCase{"Sizable", win::Border::Sizable, false, {6945, 4605}},
                    ClientCase{"SizableWithMenu", win::Border::Sizable, true, {6945, 4605}},
                    ClientCase{"Fixed", win::Border::FixedSingle, false, {5010, 4875}},
                    ClientCase{"FixedWithMenu", win::Border::FixedSingle, true, {5010, 4875}},
                    // Too narrow for its menus on one line: the bar wraps, the client area stays.
                    ClientCase{"WrappedMenu", win::Border::Sizable, true, {2400, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32WindowTest, MoveWindowPlacesTheFrameAndKeepsItsSize) {
  const win::TwipsRect before = win::OuterRect(window);
  win::MoveWindow(window, 1500, 3000);
  RECT outer{};
  ::GetWindowRect(Handle(), &outer);
  // MoveWindow takes twips. At 96 DPI, 1500 twips is 1500 × 96 / 1440 = 100 pixels, and 3000 twips
  // is 200.
  EXPECT_EQ(outer.left, Pixels(1500));
  EXPECT_EQ(outer.top, Pixels(3000));
  const win::TwipsRect after = win::OuterRect(window);
  EXPECT_EQ(after.left, 1500);
  EXPECT_EQ(after.top, 3000);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
}

TEST(Win32Window, CenterScreenCentresTheFrameOnTheScreen) {
  win::WindowOptions options = TestWindowOptions({6945, 4605});
  options.startPosition = win::StartPosition::CenterScreen;
  win::Window* window = win::AddWindow(TestApp(), options);
  RECT outer{};
  ::GetWindowRect(win::test::HandleOf(window), &outer);
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  // Halves of odd sizes may round either way, once in twips and once in pixels.
  EXPECT_NEAR(outer.left, (screenWidth - (outer.right - outer.left)) / 2, 1);
  EXPECT_NEAR(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2, 1);
  const win::TwipsSize screen = win::ScreenSize(TestApp());
  EXPECT_EQ(Pixels(screen.width), screenWidth);
  EXPECT_EQ(Pixels(screen.height), screenHeight);
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

TEST(Win32Window, ShownWindowPaintsItsBackColour) {
  win::WindowOptions options = TestWindowOptions();
  options.backColor = {0x12, 0x80, 0xE0};
  win::Window* window = win::AddWindow(TestApp(), options);
  const HWND hwnd = win::test::HandleOf(window);
  // Windows start hidden, so the window must be shown before its back colour can be painted.
  EXPECT_FALSE(win::IsWindowVisible(window)) << "created hidden";
  win::ShowWindow(window);
  win::ProcessPendingEvents(TestApp());
  ::UpdateWindow(hwnd);
  EXPECT_TRUE(win::IsWindowVisible(window));
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  // The point (5, 5) lies inside the client area, where the back colour is painted.
  EXPECT_EQ(ostiv::test::PixelAt(hwnd, 5, 5), RGB(0x12, 0x80, 0xE0));
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

TEST_F(Win32WindowTest, HasTheProgramsIconOrTheDefaultOne) {
  // Both the big and the small icon must be set, so WM_GETICON returns a non-null handle for each.
  EXPECT_NE(::SendMessageW(Handle(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
