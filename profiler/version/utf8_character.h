#pragma once
// Reading UTF-8 one character at a time, for the ANSI code page conversions of either platform.

#include <cstddef>
#include <string>
#include <string_view>

namespace Module2 {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// One UTF-8 character at the front of `bytes`. A byte that starts no valid sequence (stray
// continuation, overlong form, surrogate, beyond U+10FFFF, cut short) is a character of its own
// that is not valid; NUL is never part of a longer sequence, so it always stands alone.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

// `bytes` must not be empty.
Utf8Character NextUtf8Character(std::string_view bytes);

// Surrogates and values beyond U+10FFFF become U+FFFD.
void AppendUtf16(std::u16string& text, char32_t codePoint);

}  // namespace Module2
