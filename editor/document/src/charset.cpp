#include "document/charset.h"

#include <langinfo.h>
#include <strings.h>

#include "text_codecs.h"

namespace editor {

Charset Utf8Charset() { return Charset{"UTF-8"}; }

Charset LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
      strcasecmp(codeset, "ASCII") == 0 || strcasecmp(codeset, "US-ASCII") == 0) {
    return Utf8Charset();
  }
  return Charset{codeset};
}

bool IsUtf8(const Charset& charset) {
  return strcasecmp(charset.name.c_str(), "UTF-8") == 0 ||
         strcasecmp(charset.name.c_str(), "UTF8") == 0;
}

std::u16string DecodeText(std::string_view bytes, const Charset& charset) {
  if (!IsUtf8(charset)) {
    if (auto text = detail::DecodeWithIconv(bytes, charset.name)) return std::move(*text);
  }
  return detail::DecodeUtf8(bytes);
}

std::string EncodeText(std::u16string_view text, const Charset& charset) {
  std::string bytes;
  detail::AppendEncoded(text, charset, std::nullopt, bytes);
  return bytes;
}

namespace detail {

void AppendEncoded(std::u16string_view text, const Charset& charset,
                   std::optional<std::string_view> lineBreak, std::string& out) {
  if (!IsUtf8(charset) && AppendWithIconv(text, charset.name, lineBreak, out)) return;
  AppendUtf8(text, lineBreak, out);
}

}  // namespace detail
}  // namespace editor
