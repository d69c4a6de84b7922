#pragma once
// An MSAA object of our own over the platform's standard one for a window: it answers what the
// owner gives (role, name, value, state, access key, default action) for the window itself and
// leaves the rest (location, navigation, parent, hit testing, children) to the platform, so a
// control keeps everything screen readers already get from the system and says what it is.

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace win::win32 {

struct AccessibleOverrides {
  std::optional<LONG> role;
  std::function<std::u16string()> name;
  std::function<std::u16string()> value;
  // Added to and taken from the platform's state bits.
  std::function<LONG()> stateAdded;
  LONG stateRemoved = 0;
  std::function<std::u16string()> keyboardShortcut;
  std::u16string defaultAction;
  std::function<void()> doDefaultAction;
  std::function<HRESULT(std::u16string_view)> setValue;
};

// Shared by the owner and every object handed out: the owner empties it when its window goes,
// and an object a client still holds then answers from the platform's object alone.
using SharedOverrides = std::shared_ptr<AccessibleOverrides>;

// The object for the window's client area (OBJID_CLIENT), with one reference for the caller;
// null where the platform makes no standard object.
IAccessible* NewAccessibleOverlay(::HWND hwnd, SharedOverrides overrides);

// WM_GETOBJECT for the client area answered with a new overlay; nothing for any other object.
std::optional<LRESULT> AnswerClientObject(::HWND hwnd, WPARAM wParam, LPARAM lParam,
                                          const SharedOverrides& overrides);

// "Alt+X" for a caption whose access key is X; empty for none.
std::u16string AccessKeyShortcut(std::u16string_view caption);

}  // namespace win::win32
