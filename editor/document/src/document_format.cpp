#include "document/document_format.h"

#include <algorithm>

#include "text_codecs.h"

namespace editor {
namespace {

LineBreak FirstLineBreak(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') return LineBreak::Lf;
    if (text[i] == u'\r') {
      return i + 1 < text.size() && text[i + 1] == u'\n' ? LineBreak::CrLf : LineBreak::Cr;
    }
  }
  return LineBreak::CrLf;
}

// CR LF and lone CR to "\n", in place: the text box knows only "\n".
void NormaliseLineBreaks(std::u16string& text) {
  const auto firstCr = std::find(text.begin(), text.end(), u'\r');
  if (firstCr == text.end()) return;
  std::size_t write = static_cast<std::size_t>(firstCr - text.begin());
  const std::size_t size = text.size();
  for (std::size_t read = write; read < size; ++read) {
    const char16_t unit = text[read];
    if (unit == u'\r') {
      text[write++] = u'\n';
      if (read + 1 < size && text[read + 1] == u'\n') ++read;
    } else {
      text[write++] = unit;
    }
  }
  text.resize(write);
}

std::string_view LineBreakBytes(LineBreak lineBreak) {
  switch (lineBreak) {
    case LineBreak::Lf:
      return "\n";
    case LineBreak::Cr:
      return "\r";
    case LineBreak::CrLf:
      break;
  }
  return "\r\n";
}

}  // namespace

Document DecodeDocument(std::string_view bytes, const Charset& charset) {
  Document document;
  document.text = DecodeText(bytes, charset);
  document.lineBreak = FirstLineBreak(document.text);
  NormaliseLineBreaks(document.text);
  // The line break every save appends is not part of the text; only that one is dropped.
  if (!document.text.empty() && document.text.back() == u'\n') document.text.pop_back();
  return document;
}

std::string EncodeDocument(const Document& document, const Charset& charset) {
  const std::string_view lineBreak = LineBreakBytes(document.lineBreak);
  std::string bytes;
  detail::AppendEncoded(document.text, charset, lineBreak, bytes);
  bytes += lineBreak;
  return bytes;
}

}  // namespace editor
