#pragma once
// The one thing a text view's core asks of the platform: the layout of one line, or of one
// stretch of a long line, by the platform's own shaper (bidi, clusters, joining, ligatures).
// Positions are code units from the start of the laid-out text; x grows to the right from the
// stretch's left edge, in the face's own unit (device-independent pixels on Qt, pixels on
// Win32). Painting stays in the face: it downcasts the layouts it made.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace win::text_view {

enum class Direction { LeftToRight, RightToLeft };

// Where a caret at a position stands, and the direction of the text it belongs to (a caret
// between runs of both directions is drawn with a flag towards its own run).
struct CaretPlace {
  double x = 0;
  Direction direction = Direction::LeftToRight;
};

// A run of one direction, from left to right on screen.
struct VisualRun {
  std::size_t start = 0;  // code units from the laid-out text's start
  std::size_t length = 0;
  double x = 0;
  double width = 0;
  Direction direction = Direction::LeftToRight;
};

// Where a pre-edit text of an input method is shown inside a layout: before the code unit at
// `at`. The face keeps its formats; the layout makes room for it.
struct PreEditPlace {
  std::size_t at = 0;
  std::u16string_view text;
};

class LineLayout {
 public:
  virtual ~LineLayout() = default;
  virtual double Width() const = 0;
  // The caret's place at a cursor position (0..length); a pre-edit's room lies at its place.
  virtual CaretPlace XOf(std::size_t position) const = 0;
  // The caret inside the pre-edit, `cursor` units into it; only for a layout made with one.
  virtual CaretPlace PreEditX(std::size_t cursor) const = 0;
  // The cursor position nearest to x (never inside a grapheme cluster); x on the pre-edit
  // gives its place.
  virtual std::size_t PositionAt(double x) const = 0;
  // Cursor positions: grapheme cluster boundaries (length when past the end, 0 before the start).
  virtual std::size_t NextCursor(std::size_t position) const = 0;
  virtual std::size_t PreviousCursor(std::size_t position) const = 0;
  // Word starts as the platform's word breaker sees them, positions strictly after or before
  // the given one (length or 0 when there is none).
  virtual std::size_t NextWordStart(std::size_t position) const = 0;
  virtual std::size_t PreviousWordStart(std::size_t position) const = 0;
  // The word (or run of spaces, or of punctuation) holding the position, as a double-click
  // selects it: its start and end.
  struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
  };
  virtual Span WordAround(std::size_t position) const = 0;
  // The runs in visual order, left to right.
  virtual std::vector<VisualRun> Runs() const = 0;
};

class LineShaper {
 public:
  virtual ~LineShaper() = default;
  // Lays out `text` (code units exactly as in the document, without its line break) on one
  // row. Characters that ShownAsPlaceholder() names are drawn by the face as labelled boxes
  // of their own; every other character is given to the shaper as it is. `preEdit` is null
  // unless an input method's pre-edit text shows in this stretch.
  virtual std::unique_ptr<LineLayout> Lay(std::u16string_view text, Direction base,
                                          const PreEditPlace* preEdit) = 0;
  // The paragraph direction the platform's own plain-text box gives a line beginning so.
  virtual Direction BaseDirection(std::u16string_view lineStart) = 0;
  // Whether a long line may be cut at `at` of `around` without splitting a grapheme cluster
  // (used only where a long stretch has no space to cut at).
  virtual bool IsClusterBoundary(std::u16string_view around, std::size_t at) = 0;
  // An estimate of the width of text not laid out yet (the far parts of a long line).
  virtual double AverageAdvance() = 0;
};

}  // namespace win::text_view
