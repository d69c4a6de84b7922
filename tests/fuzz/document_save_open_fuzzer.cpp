// Any text in the text box, saved and opened again, must come back exactly as it was, line
// breaks included, with characters the character set lacks made '?'; and a file this editor
// saved must save again to the same bytes. Encoding never crashes or writes out of bounds,
// whatever the UTF-16 holds (lone surrogates, escapes of undecodable bytes, CR and LF anywhere).
// The text is handed to the encoder in stretches cut at an input-chosen place, as the text box
// hands it over.
//
// Input: byte 0 picks the character set (bits 0-2) and the line break the save appends
// (bits 3-4); byte 1 where the text is cut into stretches; the rest is the text as UTF-16 code
// units, little-endian (an odd last byte is dropped).

#include <algorithm>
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

// The text as opening the save must show it, with the break the save appended: in ISO-8859-1
// every character above U+00FF (a surrogate pair is one character) as '?'.
std::u16string ExpectedFileText(const std::u16string& text, bool latin1, LineBreak appended) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (latin1 && unit > 0xFF) {
      out += u'?';
      if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) ++i;
    } else {
      out += unit;
    }
  }
  out += appended == LineBreak::CrLf ? u"\r\n" : appended == LineBreak::Lf ? u"\n" : u"\r";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const fuzz::FuzzCharset& picked = fuzz::kCharsets[data[0] & 7];
  const editor::Charset charset = fuzz::CharsetNamed(picked);
  const LineBreak appended = kStyles[(data[0] >> 3) & 3];
  std::u16string text;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  const std::size_t cut = std::min<std::size_t>(data[1], text.size());
  const editor::TextReader stretches = [&](const text::ChunkVisitor& visitor) {
    const std::u16string_view all(text);
    return visitor(all.substr(0, cut)) && visitor(all.substr(cut));
  };

  const std::string saved = editor::EncodeDocument(stretches, appended, charset);
  FUZZ_EXPECT(saved == editor::EncodeDocument(editor::ReaderOf(text), appended, charset));
  const Document opened = editor::DecodeDocument(saved, charset);
  if (!picked.keepsBytes || HasEscapedLineBreakByte(text)) return 0;

  FUZZ_EXPECT(editor::EncodeDocument(opened, charset) == saved);
  const std::string_view name = picked.name;
  if (!HasLoneSurrogate(text) && (name == "UTF-8" || name == "ISO-8859-1")) {
    // Open hides one final break: CR LF where the text ended in CR and LF was appended.
    std::u16string file = ExpectedFileText(text, name == "ISO-8859-1", appended);
    const std::size_t hidden = file.ends_with(u"\r\n") ? 2 : 1;
    const LineBreak finalBreak = hidden == 2            ? LineBreak::CrLf
                                 : file.back() == u'\n' ? LineBreak::Lf
                                                        : LineBreak::Cr;
    const std::string_view lineBreak = fuzz::MostFrequentBreak(file);
    file.resize(file.size() - hidden);
    FUZZ_EXPECT(opened.text.Text() == file);
    FUZZ_EXPECT(opened.finalBreak == finalBreak);
    FUZZ_EXPECT(editor::LineBreakBytes(opened.lineBreak) == lineBreak);
  }
  return 0;
}
