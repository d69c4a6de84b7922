#pragma once
// The platform's ANSI code page conversions. On Windows the code page is GetACP()'s; on Linux it
// is the character set of the environment's LC_CTYPE locale, UTF-8 where the locale names plain
// ASCII or cannot be loaded. Read at every call (nothing is cached).

#include <cstddef>
#include <string>
#include <string_view>

namespace Module2 {

// Every byte is accounted for: a NUL byte becomes U+0000 in its place, a byte that starts no
// valid character becomes U+FFFD, so the first U+0000 of the result marks the first NUL byte.
std::u16string AnsiToUtf16(std::string_view bytes);

// Encodes UTF-8 text in the ANSI code page, whole characters only, stopping before the first
// character that would take the result past `maxBytes`. Characters the code page lacks become '?'.
std::string Utf8ToAnsi(std::string_view utf8, std::size_t maxBytes);

}  // namespace Module2
