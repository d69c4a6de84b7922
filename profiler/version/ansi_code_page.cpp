#include "version/ansi_code_page.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

// Characters other than UTF-8 go through the C library's multibyte conversion, which must speak
// Unicode code points for the result to mean anything.
#if !defined(__STDC_ISO_10646__)
#error "wchar_t must hold Unicode code points"
#endif

namespace Module2 {
namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// One UTF-8 character at the front of `bytes`. A byte that starts no valid sequence (stray
// continuation, overlong form, surrogate, beyond U+10FFFF, cut short) is a character of its own
// that is not valid; NUL is never part of a longer sequence, so it always stands alone.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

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
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return invalid;
  }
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
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  }
}

// The environment's LC_CTYPE locale for the length of one conversion, made the calling thread's
// locale so that the C library's multibyte functions use it.
class CodePageLocale {
 public:
  CodePageLocale() : locale_(newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    if (locale_ == nullptr) return;
    const char* charset = nl_langinfo_l(CODESET, locale_);
    // "ANSI_X3.4-1968" is the plain-ASCII name a locale without a charset gets; UTF-8 is what such
    // systems hold in their files.
    isUtf8_ = charset == nullptr || std::strcmp(charset, "UTF-8") == 0 ||
              std::strcmp(charset, "ANSI_X3.4-1968") == 0;
    if (!isUtf8_) previous_ = uselocale(locale_);
  }
  ~CodePageLocale() {
    if (previous_ != nullptr) uselocale(previous_);
    if (locale_ != nullptr) freelocale(locale_);
  }
  CodePageLocale(const CodePageLocale&) = delete;
  CodePageLocale& operator=(const CodePageLocale&) = delete;

  bool IsUtf8() const { return isUtf8_; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
  bool isUtf8_ = true;
};

}  // namespace

std::u16string AnsiToUtf16(std::string_view bytes) {
  const CodePageLocale codePage;
  std::u16string text;
  text.reserve(bytes.size());
  if (codePage.IsUtf8()) {
    while (!bytes.empty()) {
      const Utf8Character c = NextUtf8Character(bytes);
      AppendUtf16(text, c.codePoint);
      bytes.remove_prefix(c.length);
    }
    return text;
  }
  mbstate_t state{};
  while (!bytes.empty()) {
    wchar_t wide = 0;
    const std::size_t used = mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    if (used == 0) {  // the NUL byte
      text += u'\0';
      bytes.remove_prefix(1);
    } else if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      text += static_cast<char16_t>(ReplacementCharacter);
      bytes.remove_prefix(1);
      state = mbstate_t{};
    } else {
      AppendUtf16(text, static_cast<char32_t>(wide));
      bytes.remove_prefix(used);
    }
  }
  return text;
}

std::string Utf8ToAnsi(std::string_view utf8, std::size_t maxBytes) {
  const CodePageLocale codePage;
  std::string ansi;
  mbstate_t state{};
  while (!utf8.empty()) {
    const Utf8Character c = NextUtf8Character(utf8);
    std::string encoded;
    if (codePage.IsUtf8()) {
      encoded.assign(utf8.substr(0, c.length));
    } else {
      char buffer[MB_LEN_MAX];
      const std::size_t length =
          c.valid ? wcrtomb(buffer, static_cast<wchar_t>(c.codePoint), &state)
                  : static_cast<std::size_t>(-1);
      if (length == static_cast<std::size_t>(-1)) {
        encoded = "?";
        state = mbstate_t{};
      } else {
        encoded.assign(buffer, length);
      }
    }
    if (ansi.size() + encoded.size() > maxBytes) break;
    ansi += encoded;
    utf8.remove_prefix(c.length);
  }
  return ansi;
}

}  // namespace Module2
