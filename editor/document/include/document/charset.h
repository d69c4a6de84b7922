#pragma once
// The editor's "ANSI code page": the character set of its text files, between file bytes and
// the UTF-16 text of the text box.
//
// Decoding never loses a byte. A byte that is not valid in the character set becomes the lone
// low surrogate U+DC00 + byte (U+DC80..U+DCFF for UTF-8), and encoding writes every lone
// U+DC00..U+DCFF back as that byte. Valid file text never decodes to a lone surrogate, so such
// an escape cannot be confused with text that was in the file; a lone surrogate the user typed
// or pasted is written the same way. Any other lone surrogate, and every character the
// character set cannot hold, is written as '?'.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace editor {

struct Charset {
  // An iconv name ("UTF-8", "ISO-8859-1", "EUC-JP"). UTF-8 takes a built-in path; a name
  // iconv does not know is read and written as UTF-8. On Windows the name picks a code page of
  // one- and two-byte characters ("CP1252", "WINDOWS-1251", "ISO-8859-2", "EUC-JP", "SHIFT_JIS",
  // "GBK", "BIG5", "EUC-KR", "KOI8-R"); any other is read and written as UTF-8 there.
  std::string name;
};

// The character set of the locale the program set with setlocale(LC_ALL, ""); UTF-8 where the
// locale names plain ASCII (the C and POSIX locales), as no file of today is meant as 7-bit.
// On Windows, the ANSI code page ("CP1252"; UTF-8 where that is the ANSI code page).
Charset LocaleCharset();

Charset Utf8Charset();

bool IsUtf8(const Charset& charset);

std::u16string DecodeText(std::string_view bytes, const Charset& charset);

// The same into the text engine's storage form (text/storage_form.h), without the UTF-16 in
// between; valid UTF-8 in a UTF-8 character set comes back as the very bytes given.
std::string DecodeToStorage(std::string&& bytes, const Charset& charset);

// Line breaks are written as they are in the text.
std::string EncodeText(std::u16string_view text, const Charset& charset);

// Takes encoded bytes piece by piece; returning false stops the writing.
using ByteWriter = std::function<bool(std::string_view bytes)>;

// Encodes a text handed over in consecutive pieces and passes the bytes on to write as it goes,
// the same bytes EncodeText gives for the whole: a surrogate pair may be cut between two pieces,
// and the converter's state (a shift state, a letter that waits for the mark it may join) goes
// on from one piece to the next.
class TextEncoder {
 public:
  TextEncoder(const Charset& charset, ByteWriter write);
  // False once write has returned false; nothing more is written then.
  bool Append(std::u16string_view units);
  // Writes what was held back at the end of the text.
  bool Finish();

 private:
  bool Encode(std::u16string_view units);

  bool utf8_;
  ByteWriter write_;
  // The system's converter, for character sets other than UTF-8.
  std::function<void(std::u16string_view piece, std::string& out)> appendConverted_;
  std::function<void(std::string& out)> finishConverted_;
  char16_t heldHigh_ = 0;  // the first half of a pair whose second half is in the next piece
  std::string bytes_;
  std::unique_ptr<char[]> utf8Bytes_;  // grows only: no clearing for every piece
  std::size_t utf8Room_ = 0;
  bool stopped_ = false;
};

}  // namespace editor
