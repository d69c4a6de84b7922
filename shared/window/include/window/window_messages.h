#pragma once
// Stand-in for the message the programs send to an edit control to show a balloon tip.
// Handles are opaque; only the messages listed here are understood.

#include <cstddef>
#include <cstdint>

// The platform's message and icon numbers, at the global scope where its headers put them, so
// that callers name them alike on every system. Where the platform's headers came first they
// are its macros, with these values, and the constants are not declared; where they come after,
// their macros take over the names from there on.
#ifndef EM_SHOWBALLOONTIP
inline constexpr std::uint32_t EM_SHOWBALLOONTIP = 0x1503;
#endif
#ifndef TTI_NONE
inline constexpr std::int32_t TTI_NONE = 0;
inline constexpr std::int32_t TTI_INFO = 1;
inline constexpr std::int32_t TTI_WARNING = 2;
inline constexpr std::int32_t TTI_ERROR = 3;
#endif

namespace win {

struct Control;

struct NativeWindow;  // never defined: a handle only identifies a window or control
using HWND = NativeWindow*;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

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

// EM_SHOWBALLOONTIP to a text box (lParam: const EDITBALLOONTIP*, cbStruct 16 or the native
// size) shows the balloon pointing at the box; it goes on the next key press or mouse click in
// the program, or after about ten seconds. Anything else sends nothing and returns 0. What a sent
// message returns is the platform's answer: 1 for a shown balloon on Linux, while a system
// without balloons (Wine) answers 0 and shows nothing.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win
