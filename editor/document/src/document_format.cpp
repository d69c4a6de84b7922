/*
 * Converts between file bytes and a Document. Decoding turns the bytes into the storage form,
 * picks the most frequent line break, strips one trailing break into finalBreak and hands the rest
 * to the text engine. Encoding streams the text's chunks through a TextEncoder into a ByteWriter,
 * then appends one break and finishes. ReaderOf wraps plain text, a buffer or a snapshot as a
 * TextReader.
 */
#include "document/document_format.h"

#include <bit>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

#include "text/storage_form.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor {
namespace {

// In the storage form, as in UTF-8, a CR or LF byte is always that character. One pass, sixteen
// bytes at a time where the processor allows: the file may be a gigabyte.
LineBreak MostFrequentBreak(std::string_view storage) {
  const char* const data = storage.data();
  const std::size_t size = storage.size();
  std::size_t cr = 0;
  std::size_t lf = 0;
  std::size_t crLf = 0;
  std::size_t at = 0;
  bool crBefore = false;  // the byte before `at` is a CR
#if defined(__SSE2__)
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i lfs = _mm_set1_epi8('\n');
  // Written as size - at so it cannot wrap, since at never passes size; the scalar loop below
  // takes the last bytes, fewer than sixteen.
  for (; size - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const auto crMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs)));
    const auto lfMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs)));
    cr += static_cast<std::size_t>(std::popcount(crMask));
    lf += static_cast<std::size_t>(std::popcount(lfMask));
    // Bit i of each mask is byte i, so shifting the LF mask down one lines up an LF at byte i+1
    // with a CR at byte i. A CR ending the previous block pairs with an LF at bit 0.
    crLf += static_cast<std::size_t>(std::popcount(crMask & (lfMask >> 1))) +
            ((crBefore && (lfMask & 1) != 0) ? 1 : 0);
    crBefore = (crMask & 0x8000) != 0;
  }
#endif
  for (; at < size; ++at) {
    if (data[at] == '\r') ++cr;
    if (data[at] == '\n') {
      ++lf;
      if (crBefore) ++crLf;
    }
    crBefore = data[at] == '\r';
  }
  // Each CR LF was counted in both cr and lf, so it is subtracted. Example: "a\r\nb\nc\r\n" gives
  // cr 2, lf 3, crLf 2, lone LF 1 and lone CR 0, so CrLf. Ties favour CrLf, then Lf, and empty
  // text gives CrLf.
  const std::size_t loneCr = cr - crLf;
  const std::size_t loneLf = lf - crLf;
  if (crLf >= loneLf && crLf >= loneCr) return LineBreak::CrLf;
  return loneLf >= loneCr ? LineBreak::Lf : LineBreak::Cr;
}

std::optional<LineBreak> FinalBreak(std::string_view storage) {
  // Checked before the single bytes so that a CR LF ending is not read as Lf.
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
  // && stops at the first false from the reader or the encoder, so the appended break and Finish
  // run only once all the text was written.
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
  // Captures the buffer by reference, so the reader may only be called while the buffer lives; the
  // snapshot overload below copies its snapshot into the lambda instead.
  return [&text](const text::ChunkVisitor& visitor) { return text.ReadAll(visitor); };
}

TextReader ReaderOf(const text::TextSnapshot& text) {
  return [text](const text::ChunkVisitor& visitor) { return text.ReadAll(visitor); };
}

}  // namespace editor
