#include "window/error_message.h"

#include <windows.h>

#include <string>

#include "native_handles.h"
#include "wide_text.h"

namespace win {

std::u16string StandardErrorText(const PlatformError& error) {
  const std::string number = std::to_string(error.number);
  return u"Run-time error '" + std::u16string(number.begin(), number.end()) + u"':\n\n" +
         error.description;
}

ErrorReporter StandardErrorMessage() {
  return [](Window* owner, const PlatformError& error) {
    const std::wstring text = win32::ToWide(StandardErrorText(error));
    const std::wstring caption = win32::MessageCaption(owner);
    // Task-modal without an owner, so that no other window of the program takes input meanwhile.
    const UINT ownerless = owner ? 0 : MB_TASKMODAL;
    MessageBoxW(win32::NativeHandle(owner), text.c_str(), caption.c_str(),
                MB_OK | MB_ICONERROR | ownerless);
  };
}

}  // namespace win
