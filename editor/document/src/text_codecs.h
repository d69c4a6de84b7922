#pragma once
// The two ways between bytes and UTF-16 behind Charset: a built-in UTF-8 path (the usual
// locale, and files of a hundred megabytes) and the system's converter for every other character
// set: iconv on Linux, the platform's code pages on Windows.

#include <optional>
#include <string>
#include <string_view>

#include "document/charset.h"

namespace editor::detail {

inline constexpr char16_t kFirstByteEscape = 0xDC00;
inline constexpr char16_t kLastByteEscape = 0xDCFF;

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline bool IsByteEscape(char16_t unit) {
  return unit >= kFirstByteEscape && unit <= kLastByteEscape;
}

std::u16string DecodeUtf8(std::string_view bytes);

// Appends the encoding of text to out. With a lineBreak, every line break of the text (CR LF,
// a lone CR or LF) is written as those bytes; without one, CR and LF are ordinary characters.
void AppendUtf8(std::u16string_view text, std::optional<std::string_view> lineBreak,
                std::string& out);

// nullopt when the system's converter does not know the character set.
std::optional<std::u16string> DecodeWithSystemCodec(std::string_view bytes,
                                                    const std::string& charset);
bool AppendWithSystemCodec(std::u16string_view text, const std::string& charset,
                           std::optional<std::string_view> lineBreak, std::string& out);

// Dispatches to the two above; a character set the converter does not know is taken as UTF-8.
void AppendEncoded(std::u16string_view text, const Charset& charset,
                   std::optional<std::string_view> lineBreak, std::string& out);

}  // namespace editor::detail
