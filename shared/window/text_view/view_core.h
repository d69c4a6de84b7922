#pragma once
// Everything a multi-line text view decides without a toolkit: the document, anchor and caret,
// the x Up and Down aim at, every move (by cluster, word, line, page, document), selection by
// keys and mouse (click, shift-click, word and line drags), the input method's pre-edit, the
// document's line break, scrolling arithmetic and the read-only rule. Each window layer keeps
// only event translation, painting, and its accessibility and input-method plumbing; it lends
// the core a LineShaper for the layout of a line.
//
// The read-only rule, on every layer: read-only stops the user, not the program. Typing,
// Backspace, Delete, Enter, Cut, Paste, Undo, Redo, drops, the pre-edit and the menu's editing
// items are refused before any owner's command runs; selecting and Copy still work, and
// ReplaceSelection from the program edits a read-only view.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_buffer.h"
#include "text_view/caret_moves.h"
#include "text_view/context_menu.h"
#include "text_view/line_layout.h"
#include "text_view/line_layouts.h"

namespace win::text_view {

enum class Extend { No, Yes };

enum class Move {
  Left,      // Left and Right go by cluster, backwards in a right-to-left line as the
  Right,     // platform's plain-text box does (logical order)
  NextWord,  // Ctrl+Right and Ctrl+Left: logical, like the arrows
  PreviousWord,
  WordLeft,
  WordRight,
  Up,
  Down,
  PageUp,
  PageDown,
  LineStart,
  LineEnd,
  DocumentStart,
  DocumentEnd,
};

enum class Erase {
  PreviousCodePoint,  // Backspace: one code point, so a mark typed last comes off alone
  NextCluster,        // Delete
  ToWordEnd,          // Ctrl+Delete
  ToWordStart,        // Ctrl+Backspace
};

// Where the view is scrolled to, and how much of it shows.
struct ScrollPlace {
  std::size_t firstLine = 0;
  double left = 0;  // x of the text's start hidden left of the view
  friend bool operator==(const ScrollPlace&, const ScrollPlace&) = default;
};
struct ViewSize {
  std::size_t wholeLines = 1;  // lines that fit whole
  double width = 0;            // room for text and caret, without margins
};

// How far a drag held outside the view scrolls it at each tick.
struct AutoScroll {
  long lines = 0;
  double x = 0;
  bool Any() const { return lines != 0 || x != 0; }
};
// `x` and `y` from the text area's top left; outside [0, width) x [0, height) it scrolls.
AutoScroll AutoScrollFor(double x, double y, double width, double height, double lineHeight);

struct PreEdit {
  std::u16string text;
  std::size_t cursor = 0;  // in the pre-edit text
  bool cursorVisible = true;
  bool Active() const { return !text.empty(); }
};

class ViewCore {
 public:
  explicit ViewCore(LineShaper& shaper) : layouts_(shaper) {}

  const text::TextBuffer& Buffer() const { return buffer_; }
  // Takes the document whole, caret at its start, nothing selected, no pre-edit.
  void Load(text::TextBuffer buffer);

  std::size_t Anchor() const { return anchor_; }
  std::size_t Caret() const { return caret_; }
  text::Range Selection() const;
  std::u16string SelectedText() const;
  // Offsets are held within the text and snapped to caret stops (never inside a cluster).
  void Select(std::size_t anchor, std::size_t caret);
  // The selection an edit leaves: held within the text and off CR LF and surrogate pairs but
  // not snapped to a cluster (a mark typed before another stays where it was typed), and the
  // run of typing goes on.
  void Place(std::size_t anchor, std::size_t caret);
  // Where a move would take the caret, without moving it; `page` is the lines of a page.
  std::size_t Target(Move move, Extend extend, std::size_t page);
  // Moves the caret; Up and Down keep the x they started from.
  void Apply(Move move, Extend extend, std::size_t page);
  // Where the caret stops: cluster boundaries, never inside CR LF.
  std::size_t Snap(std::size_t offset);

  // Editing. Edit() is the one way the text changes: it keeps the document break's counts and
  // the layouts. The others place the caret as the user expects and return whether they ran.
  ViewEdit Edit(text::Range range, std::u16string_view text, text::EditKind kind);
  void ReplaceSelection(std::u16string_view text, text::EditKind kind);
  // What a key would erase (the selection, if any); empty when nothing.
  text::Range EraseRange(Erase erase);
  // Whether there was a step; the text that came back is selected.
  bool Undo();
  bool Redo();
  std::u16string_view LineBreak() { return breaks_.Of(buffer_); }
  // A caret move or click: the next key starts a new undo step.
  void EndTypingRun() { buffer_.EndTypingRun(); }
  // The undo history and the engine's steps, for commands made of several edits.
  text::TextBuffer& MutableBuffer() { return buffer_; }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool UserMayEdit() const { return !readOnly_; }
  std::vector<MenuItem> Menu() const;

  // The mouse: a press with its click count (1 places the caret or extends with Shift,
  // 2 selects a word, 3 the line), then drags by the same unit until released.
  void Press(std::size_t offset, int clicks, Extend extend);
  void DragTo(std::size_t offset);
  void Release() { dragUnit_ = 0; }
  bool Dragging() const { return dragUnit_ != 0; }

  // The pre-edit shows at the caret; while one shows, the selection is not drawn.
  void SetPreEdit(PreEdit preEdit);
  const PreEdit& PreEditState() const { return preEdit_; }

  // Geometry, in the face's unit, x from the text's start on the line.
  LineLayouts& Layouts() { return layouts_; }
  text::LineColumn Position(std::size_t offset) const { return buffer_.Position(offset); }
  CaretPlace XOf(std::size_t offset);
  // The caret's x, inside the pre-edit while one shows.
  CaretPlace CaretX();
  std::size_t OffsetAt(std::size_t line, double x);
  // The widest line seen; ForgetWidths() starts it again from the lines shown (after long lines
  // were deleted, so the horizontal range can shrink).
  double Widest() const { return widest_; }
  bool NoteWidth(double width);
  void ForgetWidths() { widest_ = 0; }

  // Scrolled so that the caret shows, with as little movement as will do.
  ScrollPlace ScrollToCaret(ScrollPlace now, const ViewSize& size);

 private:
  void SetSelection(std::size_t anchor, std::size_t caret);
  std::size_t Vertical(std::size_t line, std::optional<double>& wanted);
  std::size_t NextCluster(std::size_t offset);
  bool AfterHistory(std::optional<text::Range> back);

  text::TextBuffer buffer_;
  LineLayouts layouts_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::optional<double> wantedX_;  // kept across Up and Down through shorter lines
  DocumentBreak breaks_;
  bool readOnly_ = false;
  PreEdit preEdit_;
  double widest_ = 0;
  // The unit a mouse drag selects by (0 no drag, 1 clusters, 2 words, 3 lines) and what the
  // press selected, which a word or line drag always keeps.
  int dragUnit_ = 0;
  text::Range pressed_;
};

}  // namespace win::text_view
