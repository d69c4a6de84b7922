#pragma once
// The editor's text files: text in a character set, lines ended by one line-break style, and
// one line break after the last line.
//
// In the text box every line break is "\n". A document keeps the style of the file it came
// from (its first line break); reading turns every CR LF, CR and LF into "\n", so a file of
// mixed breaks is written back in its first style. Saving writes one line break after the
// text, also after an empty text, and opening does not show that one final line break, so
// opening and saving a file this editor wrote gives back the same bytes.

#include <string>
#include <string_view>

#include "document/charset.h"

namespace editor {

enum class LineBreak { CrLf, Lf, Cr };

struct Document {
  std::u16string text;                    // line breaks as "\n"
  LineBreak lineBreak = LineBreak::CrLf;  // new documents and files without a break use CR LF
};

Document DecodeDocument(std::string_view bytes, const Charset& charset);

// A CR LF or a lone CR in the text (pasted, not typed) is a line break too and is written in
// the document's style.
std::string EncodeDocument(const Document& document, const Charset& charset);

}  // namespace editor
