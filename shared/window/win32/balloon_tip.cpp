// EM_SHOWBALLOONTIP to a text box: the platform's edit control or our own text view, each of
// which draws the balloon itself.
#include "window/window_messages.h"

#include <windows.h>

#include <commctrl.h>

#include <cwchar>

#include "text_view.h"

namespace win {

// The record the callers fill is the platform's in a 32-bit program, field for field.
static_assert(sizeof(void*) != 4 || sizeof(::EDITBALLOONTIP) == EDITBALLOONTIP_SIZE32);
static_assert(sizeof(void*) != 4 || sizeof(EDITBALLOONTIP) == EDITBALLOONTIP_SIZE32);
// Callers name the message and icons by our constants; the platform knows them by its own.
static_assert(kShowBalloonTip == EM_SHOWBALLOONTIP);
static_assert(kBalloonIconNone == TTI_NONE && kBalloonIconInfo == TTI_INFO &&
              kBalloonIconWarning == TTI_WARNING && kBalloonIconError == TTI_ERROR);

namespace {

bool IsEditControl(::HWND hwnd) {
  wchar_t name[16] = {};
  ::GetClassNameW(hwnd, name, 16);
  return _wcsicmp(name, L"Edit") == 0 || _wcsicmp(name, win32::kTextViewClass) == 0;
}

}  // namespace

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto hwnd = reinterpret_cast<::HWND>(window);
  if (!hwnd || !::IsWindow(hwnd) || message != EM_SHOWBALLOONTIP || !IsEditControl(hwnd)) return 0;
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
  if (!tip) return 0;
  if (tip->cbStruct != EDITBALLOONTIP_SIZE32 && tip->cbStruct != sizeof(EDITBALLOONTIP)) return 0;
  // Our record in the platform's own, which is 16 bytes only in a 32-bit program.
  ::EDITBALLOONTIP native{};
  native.cbStruct = sizeof native;
  native.pszTitle = reinterpret_cast<LPCWSTR>(tip->pszTitle);
  native.pszText = reinterpret_cast<LPCWSTR>(tip->pszText);
  native.ttiIcon = tip->ttiIcon;
  return ::SendMessageA(hwnd, EM_SHOWBALLOONTIP, wParam, reinterpret_cast<::LPARAM>(&native));
}

}  // namespace win
