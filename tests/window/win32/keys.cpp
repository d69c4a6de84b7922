/*
 * Simulates keyboard input for tests: HeldKeys marks keys down in the thread's keyboard state and
 * puts the saved state back when destroyed, while the post functions queue key messages straight
 * to a window.
 */
#include "keys.h"

#include <cstring>

namespace ostiv::test {

HeldKeys::HeldKeys(std::initializer_list<BYTE> keys) {
  ::GetKeyboardState(saved_);
  BYTE state[256];
  std::memcpy(state, saved_, sizeof state);
  for (BYTE key : keys) state[key] |= 0x80;
  ::SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { ::SetKeyboardState(saved_); }

void PostKey(HWND target, UINT virtualKey) {
  // Both messages carry a repeat count of 1 and this scan code; the key-up also sets bits 30 and
  // 31, meaning the key was down and is now released.
  const UINT scan = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
  ::PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(scan) << 16));
  ::PostMessageW(target, WM_KEYUP, virtualKey,
                 1 | (static_cast<LPARAM>(scan) << 16) | (LPARAM{3} << 30));
}

void PostAltCharacter(HWND target, wchar_t character) {
  // Bit 29: the Alt key is down.
  ::PostMessageW(target, WM_SYSCHAR, character, 1 | (LPARAM{1} << 29));
}

}  // namespace ostiv::test
