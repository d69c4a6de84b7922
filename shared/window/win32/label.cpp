#include "label.h"

#include <windows.h>

#include "app_state.h"
#include "fonts.h"
#include "label_accessibility.h"
#include "mnemonic.h"
#include "twips.h"
#include "window_text.h"

namespace win::win32 {

namespace {

// The event that tells a screen reader a live region changed, from Windows 8 on; the headers
// for XP do not name it, and earlier systems pass on an event they do not know.
constexpr DWORD kEventObjectLiveRegionChanged = 0x8019;

DWORD AlignmentStyle(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return SS_RIGHT;
    case Alignment::Center:
      return SS_CENTER;
    case Alignment::Left:
      break;
  }
  return SS_LEFT;
}

void SetStyleBits(::HWND hwnd, DWORD mask, DWORD bits) {
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
  const DWORD changed = (style & ~mask) | bits;
  if (changed != style) ::SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
}

}  // namespace

LabelState* LabelOf(Label* label) { return static_cast<LabelState*>(label); }
const LabelState* LabelOf(const Label* label) { return static_cast<const LabelState*>(label); }

LabelState::~LabelState() {
  ForgetLabelAccessibility(*this);
  if (backBrush) ::DeleteObject(backBrush);
}

void LabelState::Click() {
  // A copy: the handler may replace itself or close the window.
  auto handler = onClick;
  if (handler) handler();
}

void LabelState::AfterMove() {
  if (settings.autoSize) Fit();
}

void LabelState::OnCommand(WORD code) {
  // STN_DBLCLK, the second press of a double click, is no new click.
  if (code == STN_CLICKED) Click();
}

HBRUSH LabelState::OnColor(HDC dc) {
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  if (backBrush) {
    const Color& color = *settings.backColor;
    ::SetBkColor(dc, RGB(color.red, color.green, color.blue));
    return backBrush;
  }
  ::SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void LabelState::Fit() {
  if (!settings.autoSize) return;
  const std::wstring text = ToWide(settings.caption);
  HDC dc = ::GetDC(hwnd);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT extent{0, 0, 0, 0};
  // The extent of the text as the control draws it: "&" markers take no room, line breaks do.
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOCLIP);
  if (text.empty()) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    extent.bottom = metrics.tmHeight;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd, dc);
  ::SetWindowPos(hwnd, nullptr, 0, 0, extent.right - extent.left, extent.bottom - extent.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void LabelState::ApplyCaption() {
  ::SetWindowTextW(hwnd, ToWide(settings.caption).c_str());
  // Nothing to show and nothing to do: an empty label laid over another (Form2's Label10 over
  // the right half of Label9) must not swallow the clicks meant for the one beneath. A static
  // control without SS_NOTIFY lets the mouse through.
  const bool takesMouse = onClick || !settings.caption.empty();
  SetStyleBits(hwnd, SS_NOTIFY, takesMouse ? SS_NOTIFY : 0);
  Fit();
  if (!backBrush) {
    // A transparent label draws only its text: the old text stays beneath the new one unless
    // the window repaints its background there first, with everything else in that place.
    const RECT rect = ChildRect(hwnd);
    ::RedrawWindow(window->hwnd, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (liveStatus) {
    ::NotifyWinEvent(kEventObjectLiveRegionChanged, hwnd, OBJID_CLIENT, CHILDID_SELF);
  }
}

bool ClickLabelByAccessKey(Window& window, wchar_t character) {
  const wchar_t key = AccessKeyCase(character);
  for (const auto& control : window.controls) {
    auto* label = dynamic_cast<LabelState*>(control.get());
    if (!label || !label->onClick || !::IsWindowVisible(label->hwnd)) continue;
    if (AccessKey(label->settings.caption) == key) {
      label->Click();
      return true;
    }
  }
  return false;
}

}  // namespace win::win32

namespace win {

Label* AddLabel(Window* window, const LabelOptions& options) {
  auto state = std::make_unique<win32::LabelState>();
  state->settings = options;
  state->window = window;
  // Transparent labels are painted after the siblings beneath them, which then show through.
  const DWORD exStyle = options.backColor ? 0 : WS_EX_TRANSPARENT;
  state->hwnd = win32::CreateChild(window, L"STATIC", u"", win32::AlignmentStyle(options.alignment),
                                   exStyle, options.rect);
  if (options.backColor) {
    state->backBrush = ::CreateSolidBrush(
        RGB(options.backColor->red, options.backColor->green, options.backColor->blue));
  }
  win32::ServeLabelAccessibility(*state);
  state->font = window->app->fonts.Get(options.font, window->app->dpi);
  win32::ApplyFont(state->hwnd, state->font);
  state->ApplyCaption();
  if (options.visible) ::ShowWindow(state->hwnd, SW_SHOWNA);
  return win32::AttachToWindow(window, std::move(state));
}

void SetCaption(Label* label, std::u16string_view caption) {
  win32::LabelState* state = win32::LabelOf(label);
  state->settings.caption = std::u16string(caption);
  state->ApplyCaption();
}

std::u16string Caption(const Label* label) { return win32::LabelOf(label)->settings.caption; }

void SetLabelFor(Label* label, Control* control) {
  // Screen readers name an unnamed control after the label just above it in z-order, and the
  // label's access key hands the focus to the next control Tab reaches: put it right there.
  ::HWND target = win32::ControlStateOf(control)->hwnd;
  ::HWND above = ::GetWindow(target, GW_HWNDPREV);
  ::HWND own = win32::LabelOf(label)->hwnd;
  if (above == own) return;
  ::SetWindowPos(own, above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SetAutoSize(Label* label, bool autoSize) {
  win32::LabelState* state = win32::LabelOf(label);
  state->settings.autoSize = autoSize;
  state->Fit();
}

void SetAlignment(Label* label, Alignment alignment) {
  win32::LabelState* state = win32::LabelOf(label);
  state->settings.alignment = alignment;
  win32::SetStyleBits(state->hwnd, SS_TYPEMASK, win32::AlignmentStyle(alignment));
  ::InvalidateRect(state->hwnd, nullptr, TRUE);
}

void OnClick(Label* label, std::function<void()> handler) {
  win32::LabelState* state = win32::LabelOf(label);
  state->onClick = std::move(handler);
  state->ApplyCaption();
}

void SetLiveStatus(Label* label) { win32::LabelOf(label)->liveStatus = true; }

}  // namespace win
