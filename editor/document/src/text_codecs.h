#pragma once
// The two ways between bytes and UTF-16 behind Charset: a built-in UTF-8 path (the usual
// locale, and files of a hundred megabytes) and the system's converter for every other character
// set: iconv on Linux, the platform's code pages on Windows.

#include <functional>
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

// UTF-8 into the text engine's storage form: valid sequences stay as they are, every other byte
// becomes the three-byte form of its escape. Valid UTF-8 comes back as the very string given.
std::string Utf8ToStorage(std::string&& bytes);

// Writes the encoding of text at out, which has room for three bytes a unit (the most any unit
// takes), and returns how many bytes it wrote.
std::size_t EncodeUtf8(std::u16string_view text, char* out);

// Appends the encoding of text to out; CR and LF are characters like any other.
void AppendUtf8(std::u16string_view text, std::string& out);

// Takes decoded text piece by piece.
using UnitSink = std::function<void(std::u16string_view units)>;

// Passes the decoded text to sink in consecutive pieces of about a megabyte where the character
// set allows; false, with nothing passed on, when the system's converter does not know it.
bool DecodeWithSystemCodec(std::string_view bytes, const std::string& charset,
                           const UnitSink& sink);
bool AppendWithSystemCodec(std::u16string_view text, const std::string& charset, std::string& out);

// Encodes one text handed over in consecutive pieces, keeping the converter's state from one
// piece to the next (a shift state, a letter that waits for the mark it may join), so that the
// bytes are those of the whole text converted at once. A piece must not end between the halves
// of a surrogate pair.
struct PieceEncoder {
  std::function<void(std::u16string_view piece, std::string& out)> append;
  // The end of the text: the converter goes back to its initial state.
  std::function<void(std::string& out)> finish;
};

// nullopt when the system's converter does not know the character set.
std::optional<PieceEncoder> OpenSystemEncoder(const std::string& charset);

// Dispatches to the two above; a character set the converter does not know is taken as UTF-8.
void AppendEncoded(std::u16string_view text, const Charset& charset, std::string& out);

}  // namespace editor::detail
