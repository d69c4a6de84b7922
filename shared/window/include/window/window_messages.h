#pragma once
// Stand-in for the message the programs send to an edit control to show a balloon tip.
// Handles are opaque; only the messages listed here are understood.

#include <cstddef>
#include <cstdint>

namespace win {

struct Control;

struct NativeWindow;  // never defined: a handle only identifies a window or control
using HWND = NativeWindow*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// The edit control's balloon-tip message and its record's icons, by their values. The platform's
// headers define the names they go by there as macros, so a header both layers include must not.
inline constexpr UINT kShowBalloonTip = 0x1503;
inline constexpr std::int32_t kBalloonIconNone = 0;
inline constexpr std::int32_t kBalloonIconInfo = 1;
inline constexpr std::int32_t kBalloonIconWarning = 2;
inline constexpr std::int32_t kBalloonIconError = 3;

// Texts are UTF-16 and must stay valid until SendMessageA returns.
struct EDITBALLOONTIP {
  std::uint32_t cbStruct;
  const char16_t* pszTitle;
  const char16_t* pszText;
  std::int32_t ttiIcon;
};

// The record's size in its 32-bit form, the value callers put in cbStruct.
inline constexpr std::uint32_t EDITBALLOONTIP_SIZE32 = 16;

// The handle of a control; null for null.
HWND WindowHandle(Control* control);

// kShowBalloonTip to a text box (lParam: const EDITBALLOONTIP*, cbStruct 16 or the native
// size) shows the balloon pointing at the box; it goes on the next key press or mouse click in
// the program, or after about ten seconds. Anything else sends nothing and returns 0. What a sent
// message returns is the platform's answer: 1 for a shown balloon on Linux, while a system
// without balloons (Wine) answers 0 and shows nothing.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win
