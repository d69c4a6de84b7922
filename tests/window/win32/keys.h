#pragma once
// Keys as the message loop sees them: posted to a window, with the modifiers held in the
// thread's keyboard state for as long as the holder lives.

#include <windows.h>

#include <initializer_list>

namespace ostiv::test {

class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<BYTE> keys);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256] = {};
};

// WM_KEYDOWN then WM_KEYUP for the key, posted to the window that has the focus.
void PostKey(HWND target, UINT virtualKey);

// Alt with a character, as TranslateMessage hands it on: WM_SYSCHAR.
void PostAltCharacter(HWND target, wchar_t character);

}  // namespace ostiv::test
