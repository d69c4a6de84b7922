#pragma once
// The editor's text files: text in a character set, held by the text box exactly as the file
// has it, and one line break after the last line.
//
// Every CR LF, lone CR and lone LF of the file stays what it is, so a file of mixed breaks is
// written back as it was. Saving writes one line break after the text, also after an empty text,
// and opening does not show that one final line break (whichever it was; a save appends the
// same one again), so opening and saving a file gives back its bytes; a file that did not end
// with a line break gets the document's break appended.
//
// Text moves between the file and the text box without a whole copy in between: opening
// decodes into the text engine's buffer (a valid UTF-8 file's bytes become that buffer), and
// saving encodes the box's text as it is read out, piece by piece.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/charset.h"
#include "text/text_buffer.h"

namespace editor {

enum class LineBreak { CrLf, Lf, Cr };

std::string_view LineBreakBytes(LineBreak lineBreak);

struct Document {
  // The file's characters exactly, without the final line break Open hides.
  text::TextBuffer text;
  // The file's most frequent line break: CR LF on a tie with it, LF on a tie of LF and CR, and
  // CR LF for new documents and files without any. New lines take it, and a save appends it to
  // a text that came without a final break.
  LineBreak lineBreak = LineBreak::CrLf;
  // The line break Open hid at the end of the file, which a save appends again; none for a file
  // that did not end with one.
  std::optional<LineBreak> finalBreak;
};

// The break a save appends after the text: the one the file ended with, else the document's.
inline LineBreak AppendedBreak(LineBreak lineBreak, std::optional<LineBreak> finalBreak) {
  return finalBreak.value_or(lineBreak);
}

// Hands the document's text over in consecutive stretches, as a text box's snapshot reads out,
// and returns false when the visitor stopped it. Called more than once, it hands over the same text.
using TextReader = std::function<bool(const text::ChunkVisitor& visitor)>;

// Takes the file's bytes; where they are already the engine's form (valid UTF-8 in a UTF-8
// character set) they become its buffer without a copy. Throws std::bad_alloc when the text
// does not fit in memory.
Document DecodeDocument(std::string bytes, const Charset& charset);

// Writes the encoded text, then the appended line break, through write in consecutive pieces.
// Returns false when write returned false, and stops there.
bool EncodeDocument(const TextReader& text, LineBreak appendedBreak, const Charset& charset,
                    const ByteWriter& write);

// The same, into one string (for files that are known to be small).
std::string EncodeDocument(const TextReader& text, LineBreak appendedBreak, const Charset& charset);
std::string EncodeDocument(const Document& document, const Charset& charset);

// A reader over a text in memory, in one stretch; the text must outlive it.
TextReader ReaderOf(std::u16string_view text);
TextReader ReaderOf(const text::TextBuffer& text);
// The reader keeps its own copy of the snapshot (which shares the text), so it may outlive the
// caller's: a printer keeps it until the end of its job.
TextReader ReaderOf(const text::TextSnapshot& text);

}  // namespace editor
