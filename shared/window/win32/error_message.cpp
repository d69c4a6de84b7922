/*
 * Shows either a platform error, formatted as a numbered run-time error, or plain information text
 * in a message box. Both reporters are lambdas that hand their icon and text to one shared box
 * helper, which takes its caption from the owner.
 */
#include "window/error_message.h"

#include <windows.h>

#include <string>

#include "native_handles.h"
#include "wide_text.h"

namespace win {

std::u16string StandardErrorText(const PlatformError& error) {
  // The digits are ASCII, so copying each char into the u16string keeps them. Number 5 gives
  // "Run-time error '5':", a blank line, then the description.
  const std::string number = std::to_string(error.number);
  return u"Run-time error '" + std::u16string(number.begin(), number.end()) + u"':\n\n" +
         error.description;
}

namespace {

void ShowMessageBox(Window* owner, UINT icon, const std::u16string& text) {
  const std::wstring wide = win32::ToWide(text);
  const std::wstring caption = win32::MessageCaption(owner);
  // Task-modal without an owner, so that no other window of the program takes input meanwhile.
  const UINT ownerless = owner ? 0 : MB_TASKMODAL;
  MessageBoxW(win32::NativeHandle(owner), wide.c_str(), caption.c_str(), MB_OK | icon | ownerless);
}

}  // namespace

ErrorReporter StandardErrorMessage() {
  return [](Window* owner, const PlatformError& error) {
    ShowMessageBox(owner, MB_ICONERROR, StandardErrorText(error));
  };
}

MessageReporter StandardInformationMessage() {
  return [](Window* owner, const std::u16string& text) {
    ShowMessageBox(owner, MB_ICONINFORMATION, text);
  };
}

}  // namespace win
