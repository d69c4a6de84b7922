/*
 * Implements the toolkit-free view: the selection is held as anchor_ and caret_, and every change
 * to them passes through SetSelection, which only clamps to the text. Snap, Target and the mouse
 * handlers work out where the caret goes by asking layouts_ for cluster and word stops, while
 * SnapToStop, NextStop and PreviousStop cross line breaks. Text changes go through Edit or undo
 * history, and each drops the cached layouts it may have spoiled. A drag needs a Press first,
 * which sets dragUnit_ and pressed_ for DragTo to read until Release.
 */
#include "text_view/view_core.h"

#include <algorithm>
#include <cmath>

namespace win::text_view {

AutoScroll AutoScrollFor(double x, double y, double width, double height, double lineHeight) {
  // Rows outside count in whole line heights plus one, e.g. lineHeight 20 and y = -45 give -1 - 2
  // = -3 lines; the max keeps a zero line height from dividing by zero.
  AutoScroll scroll;
  // Further out scrolls faster, as in the platform's own boxes.
  if (y < 0) scroll.lines = -1 - static_cast<long>(-y / std::max(1.0, lineHeight));
  if (y >= height) scroll.lines = 1 + static_cast<long>((y - height) / std::max(1.0, lineHeight));
  // x is rounded away from the view: -2.5 scrolls by -3, and width + 0.2 scrolls by ceil(1.2) = 2.
  if (x < 0) scroll.x = std::floor(x);
  if (x >= width) scroll.x = std::ceil(x - width + 1);
  return scroll;
}

// Every cache here is keyed by lines of the old text, so the layouts, the pre-edit, the break
// counts and the widest width all start over.
void ViewCore::Load(text::TextBuffer buffer) {
  buffer_ = std::move(buffer);
  anchor_ = caret_ = 0;
  wantedX_.reset();
  breaks_.Forget();
  preEdit_ = {};
  layouts_.SetPreEdit(buffer_, std::nullopt, {});
  layouts_.ForgetAll();
  widest_ = 0;
  dragUnit_ = 0;
}

text::Range ViewCore::Selection() const {
  // The direction of the selection is lost: the range always starts at the smaller of anchor and
  // caret.
  const std::size_t start = std::min(anchor_, caret_);
  return {start, std::max(anchor_, caret_) - start};
}

std::u16string ViewCore::SelectedText() const { return buffer_.Text(Selection()); }

// Inside a line, finds the stop before the column and the next stop after that; the column stands
// only when it is that next stop. With a cluster over columns 3 to 5, column 4 gives before 3,
// after 5, so 3; column 5 stays.
std::size_t ViewCore::Snap(std::size_t offset) {
  offset = SnapToStop(buffer_, offset);
  const text::LineColumn at = buffer_.Position(offset);
  if (at.column == 0 || offset >= buffer_.LineEnd(at.line)) return offset;
  const std::size_t before = layouts_.PreviousCursor(buffer_, at.line, at.column);
  const std::size_t after = layouts_.NextCursor(buffer_, at.line, before);
  return buffer_.LineStart(at.line) + (after == at.column ? at.column : before);
}

// Only clamps; snapping is left to the callers, so Place and Select differ just in what they snap
// to.
void ViewCore::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, buffer_.Length());
  caret_ = std::min(caret, buffer_.Length());
}

void ViewCore::Place(std::size_t anchor, std::size_t caret) {
  SetSelection(SnapToStop(buffer_, anchor), SnapToStop(buffer_, caret));
}

// Unlike Place, this ends the typing run and forgets the x that Up and Down aim at.
void ViewCore::Select(std::size_t anchor, std::size_t caret) {
  buffer_.EndTypingRun();
  wantedX_.reset();
  SetSelection(Snap(anchor), Snap(caret));
}

namespace {

bool Backwards(Direction base) { return base == Direction::RightToLeft; }

}  // namespace

// The x is computed once and written back through the reference, so a run of vertical moves keeps
// aiming at the same x.
std::size_t ViewCore::Vertical(std::size_t line, std::optional<double>& wanted) {
  if (!wanted) wanted = XOf(caret_).x;
  return OffsetAt(line, *wanted);
}

// Works on a copy of wantedX_, so it never changes the remembered x; Apply fills that in
// beforehand. At column 0 or at the line's end the helpers below cross the line break with
// PreviousStop and NextStop, since the layout only knows stops inside one line.
std::size_t ViewCore::Target(Move move, Extend extend, std::size_t page) {
  const text::LineColumn at = buffer_.Position(caret_);
  const std::size_t lineStart = buffer_.LineStart(at.line);
  const std::size_t lineEnd = buffer_.LineEnd(at.line);
  const std::size_t last = buffer_.LineCount() - 1;
  const text::Range selection = Selection();
  const auto next = [&] { return NextCluster(caret_); };
  const auto previous = [&] {
    if (at.column == 0) return PreviousStop(buffer_, caret_);
    return lineStart + layouts_.PreviousCursor(buffer_, at.line, at.column);
  };
  const auto nextWord = [&] {
    if (caret_ >= lineEnd) return NextStop(buffer_, caret_);
    return lineStart + layouts_.NextWordStart(buffer_, at.line, at.column);
  };
  const auto previousWord = [&] {
    if (at.column == 0) return PreviousStop(buffer_, caret_);
    return lineStart + layouts_.PreviousWordStart(buffer_, at.line, at.column);
  };
  std::optional<double> wanted = wantedX_;
  switch (move) {
    case Move::Left:
    case Move::Right: {
      // In a right-to-left line Left goes forward: (false) != true gives true.
      const bool forward = (move == Move::Right) != Backwards(layouts_.Base(buffer_, at.line));
      // Without Shift, an arrow over a selection collapses it to the edge it points to instead of
      // moving a cluster.
      if (selection.length > 0 && extend == Extend::No)
        return forward ? selection.End() : selection.start;
      return forward ? next() : previous();
    }
    case Move::NextWord:
      return nextWord();
    case Move::PreviousWord:
      return previousWord();
    case Move::WordLeft:
    case Move::WordRight: {
      const bool forward = (move == Move::WordRight) != Backwards(layouts_.Base(buffer_, at.line));
      return forward ? nextWord() : previousWord();
    }
    case Move::Up:
      // Up on the first line goes to the document's start and Down on the last to its end, as
      // PageUp and PageDown do.
      return at.line > 0 ? Vertical(at.line - 1, wanted) : 0;
    case Move::Down:
      return at.line < last ? Vertical(at.line + 1, wanted) : buffer_.Length();
    case Move::PageUp:
      return at.line == 0 ? 0 : Vertical(at.line > page ? at.line - page : 0, wanted);
    case Move::PageDown:
      return at.line == last ? buffer_.Length() : Vertical(std::min(last, at.line + page), wanted);
    case Move::LineStart:
      return lineStart;
    case Move::LineEnd:
      return lineEnd;
    case Move::DocumentStart:
      return 0;
    case Move::DocumentEnd:
      return buffer_.Length();
  }
  // A value outside the enumerators leaves the caret where it is.
  return caret_;
}

void ViewCore::Apply(Move move, Extend extend, std::size_t page) {
  const bool vertical =
      move == Move::Up || move == Move::Down || move == Move::PageUp || move == Move::PageDown;
  std::optional<double> wanted = wantedX_;
  // Setting wantedX_ before Target lets Vertical use it; the first vertical move takes the caret's
  // current x.
  if (vertical && !wanted) wanted = XOf(caret_).x;
  wantedX_ = wanted;
  const std::size_t to = Target(move, extend, page);
  buffer_.EndTypingRun();
  // With Extend::Yes the anchor stays and only the caret moves.
  SetSelection(extend == Extend::Yes ? anchor_ : to, to);
  // Up and Down keep aiming at the x they started from; any other move sets a new one.
  if (!vertical) wantedX_.reset();
}

ViewEdit ViewCore::Edit(text::Range range, std::u16string_view text, text::EditKind kind) {
  // The range is clamped into the text first; breaks_.Replace then makes the change and reports
  // whether it stayed within one line, which decides how much layout is forgotten.
  range = WithinText(buffer_, range);
  const ViewEdit edit = breaks_.Replace(buffer_, range, text, kind);
  if (edit.withinLine) {
    layouts_.Forget(edit.at.line, edit.at.column);
  } else {
    layouts_.ForgetAll();
  }
  return edit;
}

void ViewCore::ReplaceSelection(std::u16string_view text, text::EditKind kind) {
  const ViewEdit edit = Edit(Selection(), text, kind);
  // The caret lands just after the inserted text, with nothing selected.
  SetSelection(edit.placed.End(), edit.placed.End());
  wantedX_.reset();
}

text::Range ViewCore::EraseRange(Erase erase) {
  const text::Range selection = Selection();
  // Any selection is what every erase key takes; otherwise a range is reached from the caret in
  // one direction.
  if (selection.length > 0) return selection;
  std::size_t from = caret_;
  std::size_t to = caret_;
  switch (erase) {
    case Erase::PreviousCodePoint:
      from = PreviousStop(buffer_, caret_);
      break;
    case Erase::NextCluster:
      to = NextCluster(caret_);
      break;
    case Erase::ToWordEnd:
      // The word erases reuse Target's moves, so at a line's end or start they take the line
      // break.
      to = Target(Move::NextWord, Extend::No, 0);
      break;
    case Erase::ToWordStart:
      from = Target(Move::PreviousWord, Extend::No, 0);
      break;
  }
  return {from, to - from};
}

std::size_t ViewCore::NextCluster(std::size_t offset) {
  const text::LineColumn at = buffer_.Position(offset);
  // At or past the line's end the next stop is past the line break, which the layout does not
  // hold.
  if (offset >= buffer_.LineEnd(at.line)) return NextStop(buffer_, offset);
  return buffer_.LineStart(at.line) + layouts_.NextCursor(buffer_, at.line, at.column);
}

// AfterHistory runs only when a step exists, and then always reports success.
bool ViewCore::Undo() { return buffer_.CanUndo() && AfterHistory(buffer_.Undo()); }

bool ViewCore::Redo() { return buffer_.CanRedo() && AfterHistory(buffer_.Redo()); }

// An undo step may touch any lines, so all break counts and layouts are dropped; the range that
// came back is selected with the caret at its end.
bool ViewCore::AfterHistory(std::optional<text::Range> back) {
  breaks_.Forget();
  layouts_.ForgetAll();
  wantedX_.reset();
  if (back) SetSelection(back->start, back->End());
  return true;
}

void ViewCore::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  // Leaving edit mode for read-only also drops any pre-edit that was showing.
  if (readOnly) SetPreEdit({});
}

std::vector<MenuItem> ViewCore::Menu() const {
  return ContextMenu({readOnly_, buffer_.CanUndo(), buffer_.CanRedo(), Selection().length > 0,
                      buffer_.Length() == 0});
}

namespace {

// Includes the line's break: the range ends where the next line starts, or at the document's end
// for the last line.
text::Range LineWithBreak(const text::TextBuffer& buffer, std::size_t line) {
  const std::size_t start = buffer.LineStart(line);
  const std::size_t end =
      line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : buffer.Length();
  return {start, end - start};
}

}  // namespace

void ViewCore::Press(std::size_t offset, int clicks, Extend extend) {
  buffer_.EndTypingRun();
  wantedX_.reset();
  offset = Snap(offset);
  const text::LineColumn at = buffer_.Position(offset);
  // Three or more clicks select the whole line with its break; a following drag extends by lines.
  if (clicks >= 3) {
    dragUnit_ = 3;
    pressed_ = LineWithBreak(buffer_, at.line);
  } else if (clicks == 2) {
    dragUnit_ = 2;
    const std::size_t length = buffer_.LineEnd(at.line) - buffer_.LineStart(at.line);
    if (length == 0) {
      pressed_ = {offset, 0};
    } else {
      // Past the end of the line's text: the word before it.
      const std::size_t column = std::min(at.column, length - 1);
      const LineLayout::Span span = layouts_.WordAround(buffer_, at.line, column);
      pressed_ = {buffer_.LineStart(at.line) + span.start, span.end - span.start};
    }
  } else {
    dragUnit_ = 1;
    pressed_ = {offset, 0};
    // A single click records an empty pressed_ and, with Shift, keeps the old anchor.
    SetSelection(extend == Extend::Yes ? anchor_ : offset, offset);
    return;
  }
  SetSelection(pressed_.start, pressed_.End());
}

void ViewCore::DragTo(std::size_t offset) {
  // Without a press in progress, movement is ignored.
  if (dragUnit_ == 0) return;
  offset = Snap(offset);
  if (dragUnit_ == 1) {
    SetSelection(anchor_, offset);
    return;
  }
  text::Range unit{offset, 0};
  const text::LineColumn at = buffer_.Position(offset);
  if (dragUnit_ == 3) {
    unit = LineWithBreak(buffer_, at.line);
  } else {
    const std::size_t length = buffer_.LineEnd(at.line) - buffer_.LineStart(at.line);
    if (length > 0) {
      const LineLayout::Span span =
          layouts_.WordAround(buffer_, at.line, std::min(at.column, length - 1));
      unit = {buffer_.LineStart(at.line) + span.start, span.end - span.start};
    }
  }
  // Dragging before the pressed unit anchors at its end so the caret reaches the new unit's start:
  // pressed word [10, 15) and word [3, 7) give anchor 15, caret 3.
  if (unit.start < pressed_.start) {
    SetSelection(pressed_.End(), unit.start);
  } else {
    // Otherwise the pressed unit stays whole and the caret goes to the further of the two ends.
    SetSelection(pressed_.start, std::max(unit.End(), pressed_.End()));
  }
}

void ViewCore::SetPreEdit(PreEdit preEdit) {
  preEdit_ = std::move(preEdit);
  // The cursor is clamped to the pre-edit's length, and the layouts get the caret's offset only
  // while the pre-edit has text.
  preEdit_.cursor = std::min(preEdit_.cursor, preEdit_.text.size());
  layouts_.SetPreEdit(buffer_, preEdit_.Active() ? std::optional(caret_) : std::nullopt,
                      preEdit_.text);
}

CaretPlace ViewCore::XOf(std::size_t offset) {
  const text::LineColumn at = buffer_.Position(offset);
  return layouts_.XOf(buffer_, at.line, at.column);
}

CaretPlace ViewCore::CaretX() {
  if (!preEdit_.Active()) return XOf(caret_);
  const text::LineColumn at = buffer_.Position(caret_);
  // The pre-edit's cursor x is measured within the stretch laid out at the caret, then shifted by
  // that stretch's left edge on the line.
  const PlacedStretch stretch = layouts_.StretchAt(buffer_, at.line, at.column);
  CaretPlace place = stretch.layout->PreEditX(preEdit_.cursor);
  place.x += stretch.x;
  return place;
}

std::size_t ViewCore::OffsetAt(std::size_t line, double x) {
  // A line past the last is read as the last line.
  line = std::min(line, buffer_.LineCount() - 1);
  return buffer_.LineStart(line) + layouts_.ColumnAt(buffer_, line, x);
}

bool ViewCore::NoteWidth(double width) {
  // The width only grows here; true tells the caller the horizontal range widened.
  if (width <= widest_) return false;
  widest_ = width;
  return true;
}

ScrollPlace ViewCore::ScrollToCaret(ScrollPlace now, const ViewSize& size) {
  const std::size_t line = buffer_.Position(caret_).line;
  // At least one line counts as visible, so a view with no whole line still follows the caret.
  const std::size_t visible = std::max<std::size_t>(1, size.wholeLines);
  if (line < now.firstLine) {
    now.firstLine = line;
  } else if (line >= now.firstLine + visible) {
    now.firstLine = line - visible + 1;
  }
  const double x = CaretX().x;
  NoteWidth(x);
  if (x < now.left) {
    now.left = std::floor(x);
  } else if (x > now.left + size.width) {
    // The caret's x is also noted as a width; left 0 with width 300 and x 312.4 gives left =
    // ceil(12.4) = 13.
    now.left = std::ceil(x - size.width);
  }
  return now;
}

}  // namespace win::text_view
