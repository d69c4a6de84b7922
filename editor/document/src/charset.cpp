#include "document/charset.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "text_codecs.h"

namespace editor {

Charset Utf8Charset() { return Charset{"UTF-8"}; }

bool IsUtf8(const Charset& charset) {
  // "CP65001" is how the Windows build names the UTF-8 code page.
  for (const std::string_view name : {"UTF-8", "UTF8", "CP65001"}) {
    if (std::ranges::equal(charset.name, name, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

std::u16string DecodeText(std::string_view bytes, const Charset& charset) {
  if (!IsUtf8(charset)) {
    if (auto text = detail::DecodeWithSystemCodec(bytes, charset.name)) return std::move(*text);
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
  if (!IsUtf8(charset) && AppendWithSystemCodec(text, charset.name, lineBreak, out)) return;
  AppendUtf8(text, lineBreak, out);
}

}  // namespace detail
}  // namespace editor
