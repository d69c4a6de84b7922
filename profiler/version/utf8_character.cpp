/*
 * Decodes one UTF-8 character by its lead byte and the allowed range of each following byte, and
 * writes code points out as UTF-16, putting U+FFFD in place of anything UTF-16 cannot hold.
 */
#include "utf8_character.h"

namespace Module2 {

Utf8Character NextUtf8Character(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const Utf8Character invalid{ReplacementCharacter, 1, false};
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80;  // bounds of the second byte, which rule out overlongs and surrogates
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    // E0 needs a second byte of A0 or more, so the overlong E0 80 80 is invalid; ED capped at 9F
    // keeps out the surrogates D800 to DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    // F0 needs 90 or more to rule out overlongs, and F4 capped at 8F stops anything past U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return invalid;
  }
  // A sequence cut short counts as one invalid byte of length 1, so the caller moves on by a
  // single byte.
  if (bytes.size() < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    const unsigned char min = i == 1 ? low : 0x80;
    const unsigned char max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return invalid;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return {codePoint, length, true};
}

void AppendUtf16(std::u16string& text, char32_t codePoint) {
  if (codePoint >= 0x110000 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    codePoint = ReplacementCharacter;
  }
  if (codePoint < 0x10000) {
    text += static_cast<char16_t>(codePoint);
  } else {
    codePoint -= 0x10000;
    // Example: U+1F600 less 0x10000 is 0xF600, giving 0xD83D here and 0xDC00 + 0x200 = 0xDE00
    // next.
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  }
}

}  // namespace Module2
