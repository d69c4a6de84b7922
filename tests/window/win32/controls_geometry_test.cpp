// Every kind of control stands where its twips put it: each rectangle read back from the
// platform is twips x DPI / 1440, and Geometry and Move go through the same conversion.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::Pixels;
using ostiv::test::RectInParent;
using ostiv::test::Win32WindowTest;

// One kind of control under test: kind names the test case, className is the platform class it
// must be built on, and add creates it in the window at a twips rectangle.
struct KindCase {
  const char* kind;
  const wchar_t* className;
  std::function<win::Control*(win::Window*, const win::TwipsRect&)> add;
};

// gtest uses this to print the parameter in failure messages, showing the kind's name rather than
// the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.kind; }

// The two labels differ by colour and font, and the two buttons differ only by a back colour. The
// coloured button is still expected to be of the Button class, and the picture box of the Static
// class.
const KindCase kKinds[] = {
    {"TransparentLabel", L"Static",
     [](win::Window* w, const win::TwipsRect& r) { return win::AddLabel(w, u"Label", r); }},
    {"ColouredLabel", L"Static",
     [](win::Window* w, const win::TwipsRect& r) {
       return win::AddLabel(w, u"&Quit", r, win::kLightGrey, {"Arial", 15.75, true});
     }},
    {"Button", L"Button",
     [](win::Window* w, const win::TwipsRect& r) {
       return win::AddButton(w, {u"&Display", r, std::nullopt, {}, true});
     }},
    {"GraphicalButton", L"Button",
     [](win::Window* w, const win::TwipsRect& r) {
       return win::AddButton(w, {u"&Display", r, win::kLightGrey, {}, true});
     }},
    {"PictureBox", L"Static",
     [](win::Window* w, const win::TwipsRect& r) {
       win::PictureBoxOptions options;
       options.rect = r;
       return win::AddPictureBox(w, options);
     }},
};

class ControlGeometry : public Win32WindowTest, public testing::WithParamInterface<KindCase> {};

// A fresh control is added for each rectangle, and every expectation goes through Pixels. For
// example, at 96 DPI, 240 twips is exactly 16 pixels, but 1807 twips is 120.47, so the control
// must round as Pixels does.
TEST_P(ControlGeometry, RectangleIsTheTwipsAtTheScreensDpi) {
  // Positions and sizes that are not whole pixels at 96 DPI as well as ones that are.
  for (const win::TwipsRect twips :
       {win::TwipsRect{240, 1800, 2415, 255}, win::TwipsRect{1807, 2881, 4695, 375},
        win::TwipsRect{0, 0, 1095, 495}}) {
    win::Control* control = GetParam().add(window, twips);
    const HWND hwnd = win::test::HandleOf(control);
    wchar_t className[32] = {};
    ::GetClassNameW(hwnd, className, 32);
    // Compared without regard to case, since the class name comes back as the platform spells it.
    EXPECT_EQ(_wcsicmp(className, GetParam().className), 0) << "the platform's own control";
    EXPECT_EQ(::GetParent(hwnd), Handle());
    const RECT rect = RectInParent(hwnd);
    EXPECT_EQ(rect.left, Pixels(twips.left));
    EXPECT_EQ(rect.top, Pixels(twips.top));
    EXPECT_EQ(rect.right - rect.left, Pixels(twips.width));
    EXPECT_EQ(rect.bottom - rect.top, Pixels(twips.height));

    // Move with only a position must keep the width measured before it.
    win::Move(control, 600, 720);
    const RECT moved = RectInParent(hwnd);
    EXPECT_EQ(moved.left, Pixels(600));
    EXPECT_EQ(moved.top, Pixels(720));
    EXPECT_EQ(moved.right - moved.left, rect.right - rect.left) << "Move keeps the size";
    win::Move(control, win::TwipsRect{1800, 200, 2985, 285});
    const RECT placed = RectInParent(hwnd);
    EXPECT_EQ(placed.right - placed.left, Pixels(2985));
    EXPECT_EQ(placed.bottom - placed.top, Pixels(285));
    // Geometry's twips are compared after conversion to pixels, so a round trip that lands on
    // another twips value within the same pixel still passes.
    const win::TwipsRect back = win::Geometry(control);
    EXPECT_EQ(Pixels(back.left), Pixels(1800));
    EXPECT_EQ(Pixels(back.width), Pixels(2985));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlGeometry, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.kind); });

// A line takes the bounding box of its two ends. The horizontal line has no height of its own, so
// it must be one pixel high.
TEST_F(Win32WindowTest, LineCoversItsBoundingBoxAtLeastOnePixelAcross) {
  win::Line* horizontal = win::AddLine(window, {0, 2400, 5480, 2400});
  RECT rect = RectInParent(win::test::HandleOf(horizontal));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, Pixels(2400));
  EXPECT_EQ(rect.right - rect.left, Pixels(5480));
  EXPECT_EQ(rect.bottom - rect.top, 1);

  // Ends given right to left and bottom to top still give a box from the smaller corner: left 600,
  // top 300, 2400 wide and 1200 high in twips.
  win::Line* backwards = win::AddLine(window, {3000, 1500, 600, 300});
  rect = RectInParent(win::test::HandleOf(backwards));
  EXPECT_EQ(rect.left, Pixels(600));
  EXPECT_EQ(rect.top, Pixels(300));
  EXPECT_EQ(rect.right - rect.left, Pixels(2400));
  EXPECT_EQ(rect.bottom - rect.top, Pixels(1200));

  // Drawn, in the window's text colour, along its whole length.
  ShowAndPaint();
  const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(ostiv::test::PixelAt(Handle(), 0, Pixels(2400)), ink);
  EXPECT_EQ(ostiv::test::PixelAt(Handle(), Pixels(5480) - 1, Pixels(2400)), ink);
  // Two pixels below the line, the window behind it must show through instead of the ink.
  EXPECT_EQ(ostiv::test::PixelAt(Handle(), Pixels(3000), Pixels(2400) + 2), RGB(0xE0, 0xE0, 0xE0));
}

// With autoSize, the 480-twip width and height are ignored, and the box takes the system icon
// size.
TEST_F(Win32WindowTest, AutoSizedPictureBoxTakesTheIconsSizeAndShowsAnIcon) {
  win::PictureBoxOptions options;
  options.rect = {480, 600, 480, 480};
  options.autoSize = true;
  win::PictureBox* picture = win::AddPictureBox(window, options);
  const HWND hwnd = win::test::HandleOf(picture);
  const RECT rect = RectInParent(hwnd);
  EXPECT_EQ(rect.left, Pixels(480));
  EXPECT_EQ(rect.right - rect.left, ::GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(rect.bottom - rect.top, ::GetSystemMetrics(SM_CYICON));
  EXPECT_NE(::SendMessageW(hwnd, STM_GETICON, 0, 0), 0);

  options.border = true;
  // A border adds one pixel on each side, so the width is the icon width plus 2.
  const RECT framed = RectInParent(win::test::HandleOf(win::AddPictureBox(window, options)));
  EXPECT_EQ(framed.right - framed.left, ::GetSystemMetrics(SM_CXICON) + 2);
}

}  // namespace
