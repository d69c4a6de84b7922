// Any text in the text box, saved and opened again, must come back as it was, line breaks made
// "\n" and characters the character set lacks made '?'; and a file this editor saved must save
// again to the same bytes. Encoding never crashes or writes out of bounds, whatever the UTF-16
// holds (lone surrogates, escapes of undecodable bytes, CR LF pasted into the text).
//
// Input: byte 0 picks the character set (bits 0-2) and the document's line-break style
// (bits 3-4); the rest is the text as UTF-16 code units, little-endian (an odd last byte is
// dropped).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/document_format.h"
#include "document_fuzz_support.h"
#include "fuzz_expect.h"

namespace {

using editor::Document;
using editor::LineBreak;

constexpr LineBreak kStyles[4] = {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr, LineBreak::CrLf};

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A lone U+DC0A or U+DC0D stands for a raw LF or CR byte, which a save writes as it is: the
// file then has a line break the text did not, so neither property below can hold for it.
bool HasEscapedLineBreakByte(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (text[i] == 0xDC0A || text[i] == 0xDC0D) {
      return true;
    }
  }
  return false;
}

bool HasLoneSurrogate(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
      ++i;
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      return true;
    }
  }
  return false;
}

// The text as opening the save must show it: CR LF and lone CR as "\n", and in ISO-8859-1
// every character above U+00FF (a surrogate pair is one character) as '?'.
std::u16string ExpectedText(const std::u16string& text, bool latin1) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'\r') {
      out += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (latin1 && unit > 0xFF) {
      out += u'?';
      if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) ++i;
    } else {
      out += unit;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzCharset& picked = fuzz::kCharsets[data[0] & 7];
  const editor::Charset charset = fuzz::CharsetNamed(picked);
  Document document;
  document.lineBreak = kStyles[(data[0] >> 3) & 3];
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    document.text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }

  const std::string saved = editor::EncodeDocument(document, charset);
  const Document opened = editor::DecodeDocument(saved, charset);
  if (!picked.keepsBytes || HasEscapedLineBreakByte(document.text)) return 0;

  FUZZ_EXPECT(editor::EncodeDocument(opened, charset) == saved);
  const std::string_view name = picked.name;
  if (!HasLoneSurrogate(document.text) && (name == "UTF-8" || name == "ISO-8859-1")) {
    FUZZ_EXPECT(opened.lineBreak == document.lineBreak);
    FUZZ_EXPECT(opened.text == ExpectedText(document.text, name == "ISO-8859-1"));
  }
  return 0;
}
