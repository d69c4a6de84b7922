#include "version/ansi_code_page.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "utf8_character.h"

// Characters other than UTF-8 go through the C library's multibyte conversion, which must speak
// Unicode code points for the result to mean anything.
#if !defined(__STDC_ISO_10646__)
#error "wchar_t must hold Unicode code points"
#endif

namespace Module2 {
namespace {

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
      const std::size_t length = c.valid
                                     ? wcrtomb(buffer, static_cast<wchar_t>(c.codePoint), &state)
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
