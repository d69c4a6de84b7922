// Labels over Win32: STATIC controls whose text, size, clicks and access keys are read back
// through the platform; transparent ones repaint what lies beneath when their text changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::Pixels;
using ostiv::test::RectInParent;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// InkPixels counts any pixel not of this colour as ink, so the transparent-label tests take it as
// the window's background where nothing is drawn.
constexpr COLORREF kGrey = RGB(0xE0, 0xE0, 0xE0);

// Reads at most 255 characters; the zeroed buffer makes a failed read come back as an empty
// string.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

// The size of the text as shown (markers taken out) in the control's own font, measured here
// line by line rather than through the layer.
SIZE TextExtent(HWND control, const std::wstring& shown) {
  HDC dc = ::GetDC(control);
  // The label's own font is selected so the measure matches what the control draws; the old object
  // is put back before the DC is released.
  HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // Width is the widest line and height is one tmHeight per line: for "two" over "lines here", cx
  // is the width of "lines here" and cy is twice tmHeight.
  SIZE total{0, 0};
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = shown.find(L'\n', start);
    // On the last line end is npos, so end - start wraps to a huge count and substr takes the rest
    // of the string.
    const std::wstring line = shown.substr(start, end - start);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    total.cx = std::max(total.cx, size.cx);
    total.cy += metrics.tmHeight;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return total;
}

// Pixels of the area that differ from the colour: the ink of whatever is drawn there.
int InkPixels(HWND hwnd, const RECT& area, COLORREF background) {
  // Reads each pixel of the area from the screen through the window's DC, with the right and
  // bottom edges excluded; the area is in the window's client coordinates.
  HDC dc = ::GetDC(hwnd);
  int ink = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (::GetPixel(dc, x, y) != background) ++ink;
    }
  }
  ::ReleaseDC(hwnd, dc);
  return ink;
}

TEST_F(Win32WindowTest, CaptionIsTheControlsTextWithItsAccessKeyMarker) {
  win::Label* label =
      win::AddLabel(window, u"&Windows version information", {240, 1800, 2415, 255});
  const HWND hwnd = win::test::HandleOf(label);
  EXPECT_EQ(TextOf(hwnd), L"&Windows version information");
  // With SS_NOPREFIX clear, the control itself turns & into an underline, so the caption reaches
  // it unchanged.
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_NOPREFIX, 0) << "the platform underlines W";
  // A doubled ampersand stays doubled both in the control's text and in what Caption reads back.
  win::SetCaption(label, u"A && B");
  EXPECT_EQ(TextOf(hwnd), L"A && B");
  EXPECT_EQ(win::Caption(label), u"A && B");
}

// caption is what the label is given; shown is that text with its markers resolved, as TextExtent
// measures it; name labels the case.
struct AutoSizeCase {
  const char* name;
  const char16_t* caption;
  const wchar_t* shown;
  win::Font font;
};

void PrintTo(const AutoSizeCase& c, std::ostream* out) { *out << c.name; }

class LabelAutoSize : public Win32WindowTest, public testing::WithParamInterface<AutoSizeCase> {};

TEST_P(LabelAutoSize, FitsTheShownTextInTheLabelsFont) {
  win::LabelOptions options;
  // A one-letter caption in a small box, so SetCaption must resize the label to fit.
  options.caption = u"x";
  options.rect = {1440, 480, 300, 100};
  options.font = GetParam().font;
  options.autoSize = true;
  win::Label* label = win::AddLabel(window, options);
  win::SetCaption(label, GetParam().caption);
  const HWND hwnd = win::test::HandleOf(label);
  const RECT rect = RectInParent(hwnd);
  const SIZE extent = TextExtent(hwnd, GetParam().shown);
  EXPECT_EQ(rect.right - rect.left, extent.cx);
  EXPECT_EQ(rect.bottom - rect.top, extent.cy);
  // Options are in twips and Pixels converts; the top-left corner stays put, and only the width
  // and height change.
  EXPECT_EQ(rect.left, Pixels(1440)) << "the label grows from where it stands";
  EXPECT_EQ(rect.top, Pixels(480));

  // Moving an autosizing label keeps it fitted; switching autosize off keeps the size it has.
  win::Move(label, win::TwipsRect{0, 0, 15, 15});
  // Moving to a 15 × 15 twip box still leaves the width at the text's extent.
  const RECT moved = RectInParent(hwnd);
  EXPECT_EQ(moved.right - moved.left, extent.cx);
  win::SetAutoSize(label, false);
  win::Move(label, win::TwipsRect{0, 0, 150, 150});
  // With autosize off, the requested width holds: left 0 plus 150 twips puts the right edge at
  // Pixels(150).
  EXPECT_EQ(RectInParent(hwnd).right, Pixels(150));
}

// Test names come from each case's name; the Ampersand case expects a single shown & for a doubled
// one.
INSTANTIATE_TEST_SUITE_P(
    Captions, LabelAutoSize,
    testing::Values(
        AutoSizeCase{"Plain", u"Windows Name:", L"Windows Name:", {}},
        AutoSizeCase{"AccessKey", u"&Quit", L"Quit", {"Arial", 15.75, false}},
        AutoSizeCase{"Ampersand", u"Fish && chips", L"Fish & chips", {"MS Sans Serif", 9.75, true}},
        AutoSizeCase{"TwoLines", u"two\nlines here", L"two\nlines here", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32WindowTest, AlignmentIsTheStaticControlsStyle) {
  win::LabelOptions options;
  options.caption = u"Right";
  options.rect = {0, 0, 2000, 255};
  options.alignment = win::Alignment::Right;
  win::Label* label = win::AddLabel(window, options);
  const HWND hwnd = win::test::HandleOf(label);
  // SS_LEFT is zero, so the type bits are masked out and compared rather than tested as a single
  // flag.
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK, SS_RIGHT);
  win::SetAlignment(label, win::Alignment::Center);
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
  win::SetAlignment(label, win::Alignment::Left);
  EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
}

TEST_F(Win32WindowTest, AltWithTheAccessKeyClicksTheLabelInEitherCase) {
  int quits = 0;
  int hidden = 0;
  win::Label* quit = win::AddLabel(window, u"&Quit", {0, 0, 1000, 255}, win::kLightGrey);
  win::OnClick(quit, [&] { ++quits; });
  win::LabelOptions options;
  options.caption = u"&Hidden";
  options.rect = {0, 300, 1000, 255};
  options.visible = false;
  win::OnClick(win::AddLabel(window, options), [&] { ++hidden; });
  ShowAndPaint();

  // Posted to the form, not to a label: lower and upper case both reach the Quit label, and h aims
  // at the hidden one.
  ostiv::test::PostAltCharacter(Handle(), L'q');
  ostiv::test::PostAltCharacter(Handle(), L'Q');
  ostiv::test::PostAltCharacter(Handle(), L'h');
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(quits, 2);
  EXPECT_EQ(hidden, 0) << "a hidden label's access key does nothing";
}

TEST_F(Win32WindowTest, AClickableLabelTakesTheKeyFromOneThatOnlyMovesTheFocus) {
  // Same access key N as the clickable label below, but with no click handler.
  win::AddLabel(window, u"&Network", {0, 0, 1000, 255});
  win::Button* button = win::AddButton(window, {u"Button", {0, 300, 1000, 375}, {}, {}, true});
  int clicks = 0;
  win::OnClick(win::AddLabel(window, u"&New", {0, 900, 1000, 255}), [&] { ++clicks; });
  ShowAndPaint();
  ::SetFocus(win::test::HandleOf(button));
  // Alt+N arrives at the focused button; of the two labels marked N, only the clickable one is
  // expected to act, and only once.
  ostiv::test::PostAltCharacter(win::test::HandleOf(button), L'n');
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Win32WindowTest, MouseClickRunsTheHandlerAndAnEmptyLabelLetsTheMouseThrough) {
  int clicks = 0;
  win::Label* link = win::AddLabel(window, u"&Windows version information", {240, 1800, 2415, 255});
  win::OnClick(link, [&] { ++clicks; });
  win::Label* cover = win::AddLabel(window, u"", {1800, 1800, 2895, 255});
  ShowAndPaint();
  // A press and release at (5, 5) in the label's client coordinates make one click.
  const HWND linkHandle = win::test::HandleOf(link);
  ::SendMessageW(linkHandle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(linkHandle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);

  // Over the link's right half, the empty label must not take the mouse.
  POINT inside{Pixels(2400), Pixels(1900)};
  ::ClientToScreen(Handle(), &inside);
  // WM_NCHITTEST takes screen coordinates, hence ClientToScreen; 2400 × 1900 twips lies in both
  // labels, since the link spans x 240 to 2655, the cover 1800 to 4695, and both span y 1800 to
  // 2055.
  const LPARAM at = MAKELPARAM(inside.x, inside.y);
  // The empty label answers HTTRANSPARENT, so the hit passes to the link beneath, which answers
  // HTCLIENT.
  EXPECT_EQ(::SendMessageW(win::test::HandleOf(cover), WM_NCHITTEST, 0, at), HTTRANSPARENT);
  EXPECT_EQ(::SendMessageW(linkHandle, WM_NCHITTEST, 0, at), HTCLIENT);
  // ChildWindowFromPointEx takes client coordinates, so this point is not converted.
  EXPECT_EQ(
      ::ChildWindowFromPointEx(Handle(), POINT{Pixels(2400), Pixels(1900)}, CWP_SKIPINVISIBLE),
      linkHandle);
  // Given a caption, it takes the mouse like any other label.
  win::SetCaption(cover, u"Shown");
  EXPECT_EQ(::SendMessageW(win::test::HandleOf(cover), WM_NCHITTEST, 0, at), HTCLIENT);
}

TEST_F(Win32WindowTest, TransparentLabelShowsOnlyItsNewTextOverTheWindow) {
  // The editor's status line: a longer message replaced by a shorter one.
  win::Label* status = win::AddLabel(window, u"", {0, 1440, 2535, 255});
  ShowAndPaint();
  // The long text comes first, so the tail area gets ink that the short text will not cover.
  win::SetCaption(status, u"File opened: a long enough message");
  win::ProcessPendingEvents(TestApp());
  const RECT rect = RectInParent(win::test::HandleOf(status));
  // This runs from 900 twips in to the label's right edge; the test expects "Saved" to end before
  // it.
  const RECT tail{rect.left + Pixels(900), rect.top, rect.right, rect.bottom};
  ASSERT_GT(InkPixels(Handle(), tail, kGrey), 20) << "the long message is on screen";

  win::SetCaption(status, u"Saved");
  win::ProcessPendingEvents(TestApp());
  // Zero ink means the tail was repainted with the window beneath rather than left showing the old
  // message.
  EXPECT_EQ(InkPixels(Handle(), tail, kGrey), 0) << "the old message still shows beneath";
  const RECT head{rect.left, rect.top, rect.left + Pixels(900), rect.bottom};
  EXPECT_GT(InkPixels(Handle(), head, kGrey), 10) << "the new message is drawn";
}

TEST_F(Win32WindowTest, TransparentLabelOverAnotherLeavesItVisible) {
  // Form2's Label10, empty, over the right half of Label9.
  win::Label* under =
      win::AddLabel(window, u"&Windows version information", {240, 1800, 2415, 255});
  // The empty label spans 1800 to 4695 twips and so covers the one above from 1800 to its right
  // edge.
  win::AddLabel(window, u"", {1800, 1800, 2895, 255});
  ShowAndPaint();
  const RECT rect = RectInParent(win::test::HandleOf(under));
  const RECT covered{Pixels(1800), rect.top, rect.right, rect.bottom};
  EXPECT_GT(InkPixels(Handle(), covered, kGrey), 20);
  // A trailing space changes the caption so the label repaints under the cover; its ink must
  // survive.
  win::SetCaption(under, u"&Windows version information ");
  win::ProcessPendingEvents(TestApp());
  EXPECT_GT(InkPixels(Handle(), covered, kGrey), 20);
}

TEST_F(Win32WindowTest, ColouredLabelFillsItsBackground) {
  win::Label* label =
      win::AddLabel(window, u"", {600, 600, 1500, 375}, win::Color{0x20, 0x40, 0x60});
  ShowAndPaint();
  const RECT rect = RectInParent(win::test::HandleOf(label));
  EXPECT_EQ(ostiv::test::PixelAt(Handle(), rect.left + 3, rect.top + 3), RGB(0x20, 0x40, 0x60));
}

TEST_F(Win32WindowTest, ArrayMemberCopiesMemberZeroAndStartsHidden) {
  win::LabelOptions options;
  options.caption = u"Windows Name:";
  options.rect = {200, 230, 1500, 255};
  options.font = {"Arial", 9.75, true};
  win::Label* first = win::AddLabel(window, options);
  // Moved before the copy, so the geometry check below shows that the member takes first's current
  // place, not the options' rect.
  win::Move(first, 300, 330);
  win::Label* second = win::CreateArrayMember(first);
  const HWND a = win::test::HandleOf(first);
  const HWND b = win::test::HandleOf(second);
  EXPECT_NE(a, b);
  EXPECT_EQ(TextOf(b), L"Windows Name:");
  EXPECT_EQ(::SendMessageW(b, WM_GETFONT, 0, 0), ::SendMessageW(a, WM_GETFONT, 0, 0));
  EXPECT_EQ(win::Geometry(second), win::Geometry(first));
  EXPECT_FALSE(win::IsVisible(second));
  EXPECT_EQ(::GetWindowLongPtrW(b, GWL_STYLE) & WS_VISIBLE, 0);
  win::SetVisible(second, true);
  EXPECT_TRUE(win::IsVisible(second));
}

// Windows 8's live-region event, which the headers for XP do not name.
constexpr DWORD kEventObjectLiveRegionChanged = 0x8019;

// The hook callback carries no user data, so the watched window and the count live in globals,
// which the test resets before hooking.
HWND gLiveRegion = nullptr;
int gLiveRegionChanges = 0;

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                                  DWORD) {
  // Counts only events for the status label's own client object, ignoring children and other
  // windows.
  if (hwnd == gLiveRegion && object == OBJID_CLIENT && child == CHILDID_SELF) {
    ++gLiveRegionChanges;
  }
}

TEST_F(Win32WindowTest, LiveStatusLabelAnnouncesEveryNewCaption) {
  win::Label* status = win::AddLabel(window, u"", {0, 4440, 2535, 255});
  win::Label* plain = win::AddLabel(window, u"", {0, 4740, 2535, 255});
  win::SetLiveStatus(status);
  gLiveRegion = win::test::HandleOf(status);
  gLiveRegionChanges = 0;
  // Out of context, for this process only, on all its threads; such callbacks come through the
  // hooking thread's message queue, so they are counted while ProcessPendingEvents pumps messages.
  const HWINEVENTHOOK hook =
      ::SetWinEventHook(kEventObjectLiveRegionChanged, kEventObjectLiveRegionChanged, nullptr,
                        OnLiveRegionChanged, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  win::SetCaption(status, u"File opened");
  win::SetCaption(status, u"File modified");
  win::SetCaption(plain, u"Not a status line");
  win::ProcessPendingEvents(TestApp());
  ::UnhookWinEvent(hook);
  // Two captions on the live label; none are counted for the plain one, which was never made live.
  EXPECT_EQ(gLiveRegionChanges, 2);
}

}  // namespace
