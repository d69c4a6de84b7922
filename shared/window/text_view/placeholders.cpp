/*
 * Decides which code points a text view draws as labelled boxes and what each box says, and reads
 * UTF-16 text one code point at a time so a caller can test each character and step past it by the
 * returned length.
 */
#include "text_view/placeholders.h"

#include <array>

namespace win::text_view {

namespace {

bool IsHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool ShownAsPlaceholder(char32_t c) {
  if (c < 0x20) return c != u'\t';
  if (c >= 0x7F && c <= 0x9F) return true;
  if (IsHigh(c) || IsLow(c)) return true;
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;
  if ((c & 0xFFFE) == 0xFFFE) return true;  // U+FFFE, U+FFFF and their kin in every plane
  if (c == 0x2028 || c == 0x2029) return true;
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::u16string PlaceholderLabel(char32_t c) {
  static constexpr std::array<std::u16string_view, 32> kControlNames = {
      u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
      u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
      u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US"};
  if (c < 0x20) return std::u16string(kControlNames[c]);
  if (c == 0x7F) return u"DEL";
  std::u16string hex;
  // Builds the hex digits from the lowest up, inserting each at the front, and keeps going until
  // the value is used up and at least four digits exist: 0x85 gives "0085", 0x1F600 gives "1F600".
  for (char32_t rest = c; rest != 0 || hex.size() < 4; rest >>= 4)
    hex.insert(hex.begin(), u"0123456789ABCDEF"[rest & 0xF]);
  return hex;
}

CodePoint CodePointAt(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  if (IsHigh(c) && at + 1 < text.size() && IsLow(text[at + 1]))
    return {0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2};
  return {c, 1};
}

}  // namespace win::text_view
