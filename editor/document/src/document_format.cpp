#include "document/document_format.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "text/storage_form.h"

namespace editor {
namespace {

// In the storage form, as in UTF-8, a CR or LF byte is always that character.
LineBreak MostFrequentBreak(std::string_view storage) {
  const std::size_t lf = static_cast<std::size_t>(std::count(storage.begin(), storage.end(), '\n'));
  std::size_t cr = 0;
  std::size_t crLf = 0;
  for (const char *at = storage.data(), *const end = storage.data() + storage.size();;) {
    const void* found = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
    if (at < end && *at == '\n') {
      ++crLf;
    } else {
      ++cr;
    }
  }
  const std::size_t loneLf = lf - crLf;
  if (crLf >= loneLf && crLf >= cr) return LineBreak::CrLf;
  return loneLf >= cr ? LineBreak::Lf : LineBreak::Cr;
}

std::optional<LineBreak> FinalBreak(std::string_view storage) {
  if (storage.ends_with("\r\n")) return LineBreak::CrLf;
  if (storage.ends_with('\n')) return LineBreak::Lf;
  if (storage.ends_with('\r')) return LineBreak::Cr;
  return std::nullopt;
}

std::u16string_view LineBreakUnits(LineBreak lineBreak) {
  switch (lineBreak) {
    case LineBreak::Lf:
      return u"\n";
    case LineBreak::Cr:
      return u"\r";
    case LineBreak::CrLf:
      break;
  }
  return u"\r\n";
}

}  // namespace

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

Document DecodeDocument(std::string bytes, const Charset& charset) {
  std::string storage = DecodeToStorage(std::move(bytes), charset);
  Document document;
  document.lineBreak = MostFrequentBreak(storage);
  // The line break every save appends is not part of the text; only that one is hidden.
  document.finalBreak = FinalBreak(storage);
  if (document.finalBreak)
    storage.resize(storage.size() - LineBreakBytes(*document.finalBreak).size());
  std::optional<text::TextBuffer> buffer = text::TextBuffer::FromStorage(std::move(storage));
  // The decoders write nothing but the storage form.
  if (!buffer) throw std::logic_error("decoded text refused by the text engine");
  document.text = std::move(*buffer);
  return document;
}

bool EncodeDocument(const TextReader& text, LineBreak appendedBreak, const Charset& charset,
                    const ByteWriter& write) {
  TextEncoder encoder(charset, write);
  return text([&encoder](std::u16string_view chunk) { return encoder.Append(chunk); }) &&
         encoder.Append(LineBreakUnits(appendedBreak)) && encoder.Finish();
}

std::string EncodeDocument(const TextReader& text, LineBreak appendedBreak,
                           const Charset& charset) {
  std::string bytes;
  EncodeDocument(text, appendedBreak, charset, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

std::string EncodeDocument(const Document& document, const Charset& charset) {
  return EncodeDocument(ReaderOf(document.text),
                        AppendedBreak(document.lineBreak, document.finalBreak), charset);
}

TextReader ReaderOf(std::u16string_view text) {
  return [text](const text::ChunkVisitor& visitor) { return visitor(text); };
}

TextReader ReaderOf(const text::TextBuffer& text) {
  return [&text](const text::ChunkVisitor& visitor) { return text.ReadAll(visitor); };
}

}  // namespace editor
