#pragma once
// The editor's text engine: a document of UTF-16 code units held exactly as given (every CR, LF,
// NUL, U+2028, U+FEFF, U+FFFE and lone surrogate stays what it is), edited in place without ever
// copying the whole text, with lines, offsets, undo and chunked read-out in logarithmic time.
//
// Offsets and lengths count UTF-16 code units, as the window layer's text boxes do, so a text
// box's whole text, selected text, replace-selection and selection range map straight onto
// Text(), Text(range), Replace() and the ranges these return. A line ends after CR LF, after a
// lone CR and after a lone LF; an offset between the CR and LF of a pair lies on the line they end.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_range.h"
#include "text/text_snapshot.h"

namespace text {

struct LineColumn {
  std::size_t line = 0;
  std::size_t column = 0;  // code units from the line's start
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// What an edit was, which decides how undo groups it: a run of typing (or of deletions by key)
// at one spot is one step; every paste and every command is a step of its own.
enum class EditKind { Typing, Deletion, Paste, Command };

struct LoadOptions {
  unsigned threads = 0;  // for the line index; 0 lets the size decide
  // Bytes in each block that typed and pasted text is stored in; 0 for the usual size. Tiny
  // blocks make edits cross from block to block all the time, which tests want.
  std::size_t editBlockBytes = 0;
};

class TextBuffer {
 public:
  TextBuffer();
  explicit TextBuffer(std::u16string_view text);
  // Makes the bytes (in the form of text/storage_form.h, which valid UTF-8 already is) the
  // document's buffer without copying them. Bytes not in that form are refused and left as they
  // were in `bytes`.
  static std::optional<TextBuffer> FromStorage(std::string&& bytes, LoadOptions options = {});

  TextBuffer(TextBuffer&&) noexcept;
  TextBuffer& operator=(TextBuffer&&) noexcept;
  ~TextBuffer();

  std::size_t Length() const;
  std::size_t LineCount() const;  // line ends + 1: an empty text has one line
  std::size_t LineStart(std::size_t line) const;
  // Where the line's text stops, before its line end; the last line stops at Length().
  std::size_t LineEnd(std::size_t line) const;
  LineColumn Position(std::size_t offset) const;
  std::size_t Offset(LineColumn position) const;  // a column past the line's text stops at LineEnd
  char16_t At(std::size_t offset) const;          // 0 at or past the end

  // A range reaching past the end is cut at Length().
  bool Read(Range range, const ChunkVisitor& visitor) const;
  bool ReadAll(const ChunkVisitor& visitor) const;
  std::u16string Text(Range range) const;
  std::u16string Text() const;
  // The text as it is now, to read on another thread while this buffer is edited or destroyed.
  TextSnapshot Snapshot() const;

  // Replaces the range with the text and returns where the text now is. Ends any open run of
  // typing unless this edit continues it.
  Range Replace(Range range, std::u16string_view text, EditKind kind);
  // A caret move or click: the next key starts a new undo step.
  void EndTypingRun();
  // Everything edited between these two is one undo step, for commands made of several edits.
  void BeginStep();
  void EndStep();

  bool CanUndo() const;
  bool CanRedo() const;
  // What the text that came back now covers (to select it), or nothing if there was no step.
  std::optional<Range> Undo();
  std::optional<Range> Redo();
  // The one stretch that holds everything the last Undo or Redo changed: where it starts, how
  // long it was before and how long it is now (all zero before the first). Screen readers are
  // told of a step as one change, even a step of several edits (a drag that moves text).
  struct StepSpan {
    std::size_t start = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
  };
  StepSpan LastStepSpan() const;
  void ClearHistory();

  // Memory the engine holds for the text, its index and its history.
  std::size_t MemoryBytes() const;

 private:
  struct State;
  explicit TextBuffer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace text
