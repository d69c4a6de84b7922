/*
 * Reads a window's or control's text as UTF-16 through the platform's wide calls.
 */
#include "window_text.h"

namespace win::win32 {

std::u16string WindowText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
  // Keeps what was copied; a failed copy gives empty text.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return FromWide(text);
}

}  // namespace win::win32
