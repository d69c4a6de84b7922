// Command buttons: BUTTON controls; with a back colour, drawn in the graphical style (the face
// in that colour, flat, inside the platform's raised edge).
#include <windows.h>

#include <optional>

#include "app_state.h"
#include "control_state.h"
#include "fonts.h"
#include "window_text.h"

namespace win::win32 {

namespace {

struct ButtonState final : Button, ControlState {
  std::function<void()> onClick;
  std::optional<Color> face;
  HBRUSH faceBrush = nullptr;
  HFONT font = nullptr;  // owned by the App's font cache

  ~ButtonState() override {
    if (faceBrush) ::DeleteObject(faceBrush);
  }

  void OnCommand(WORD code) override {
    if (code != BN_CLICKED) return;
    auto handler = onClick;  // a copy: the handler may close the window
    if (handler) handler();
  }

  HBRUSH OnColor(HDC dc) override {
    if (!faceBrush) return nullptr;
    ::SetBkColor(dc, RGB(face->red, face->green, face->blue));
    return faceBrush;
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (!faceBrush) return false;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &rect, faceBrush);
    ::DrawEdge(item.hDC, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const std::wstring caption = ToWide(WindowText(hwnd));
    RECT text = rect;
    if (pressed) ::OffsetRect(&text, 1, 1);
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = ::SelectObject(item.hDC, font);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The access key is underlined once the user has shown that he uses the keyboard.
    if (item.itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
    ::DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    ::SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) {
      RECT focus = rect;
      ::InflateRect(&focus, -3, -3);
      ::DrawFocusRect(item.hDC, &focus);
    }
    return true;
  }
};

ButtonState* ButtonOf(Button* button) { return static_cast<ButtonState*>(button); }

}  // namespace

}  // namespace win::win32

namespace win {

Button* AddButton(Window* window, const ButtonOptions& options) {
  auto state = std::make_unique<win32::ButtonState>();
  state->window = window;
  state->face = options.backColor;
  // The owner draws the face when it has a colour of its own; otherwise the platform's look.
  const DWORD style = WS_TABSTOP | (options.backColor ? BS_OWNERDRAW : BS_PUSHBUTTON);
  state->hwnd = win32::CreateChild(window, L"BUTTON", options.caption, style, 0, options.rect);
  if (options.backColor) {
    state->faceBrush = ::CreateSolidBrush(
        RGB(options.backColor->red, options.backColor->green, options.backColor->blue));
  }
  state->font = window->app->fonts.Get(options.font, window->app->dpi);
  win32::ApplyFont(state->hwnd, state->font);
  if (options.visible) ::ShowWindow(state->hwnd, SW_SHOWNA);
  return win32::AttachToWindow(window, std::move(state));
}

void SetCaption(Button* button, std::u16string_view caption) {
  // The caption is also the name screen readers give the button (without its "&").
  ::SetWindowTextW(win32::ButtonOf(button)->hwnd, win32::ToWide(caption).c_str());
}

std::u16string Caption(const Button* button) {
  return win32::WindowText(win32::ControlStateOf(button)->hwnd);
}

void OnClick(Button* button, std::function<void()> handler) {
  win32::ButtonOf(button)->onClick = std::move(handler);
}

}  // namespace win
