/*
 * Wraps the piece tree with an undo history. Each Replace stores its text in the tree's
 * append-only buffers, swaps pieces in the tree and records the removed and inserted pieces as an
 * Edit. Edits gather into Steps on the undo stack, either merged into the last step while a typing
 * or deletion run is open, or into the step BeginStep opened until the matching outermost EndStep.
 * Undo replays a step's edits backwards with removed and inserted swapped, Redo replays them
 * forwards; each moves the step to the other stack and records the span touched for LastStepSpan.
 */
#include "text/text_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "piece_tree.h"
#include "text/storage_form.h"

namespace text {

namespace {

// The engine counts in 64 bits and the window interface's ranges in size_t; no document that
// fits in a 32-bit build's memory overflows the narrower count.
std::size_t Units(std::uint64_t count) { return static_cast<std::size_t>(count); }

// One replacement, kept as pieces of the append-only buffers rather than as text: undoing the
// deletion of 100 MB costs a few pieces, not a copy.
struct Edit {
  // Offset in the text as it stood just before this replacement.
  std::uint64_t start = 0;
  std::vector<Piece> removed;
  std::vector<Piece> inserted;
  // Counts that ContinueRun, Undo and Spread use without summing piece lengths.
  std::uint64_t removedUnits = 0;
  std::uint64_t insertedUnits = 0;
};

struct Step {
  EditKind kind = EditKind::Command;
  // In the order applied; Undo walks them backwards.
  std::vector<Edit> edits;
};

}  // namespace

struct TextBuffer::State {
  State(StoredBuffer original, std::uint64_t editBlockBytes)
      : tree(std::move(original), editBlockBytes) {}

  // Adjacent pieces that continue one another in a buffer become one, so a run of typed keys stays
  // one piece rather than one per key.
  void AppendPieces(std::vector<Piece>& to, const std::vector<Piece>& pieces) const {
    for (const Piece& piece : pieces) {
      if (!to.empty()) {
        if (const std::optional<Piece> joined = tree.Join(to.back(), piece)) {
          to.back() = *joined;
          continue;
        }
      }
      to.push_back(piece);
    }
  }

  // Whether the edit carries on the run of typing or deleting that the last step holds.
  bool ContinueRun(EditKind kind, const Edit& edit) {
    // Only a run left open by the last Replace, of the same kind, can be extended.
    if (!runOpen || undo.empty() || undo.back().kind != kind || undo.back().edits.empty()) {
      return false;
    }
    Edit& last = undo.back().edits.back();
    if (kind == EditKind::Typing) {
      // Typing continues only with a pure insertion where the last one ended: last at 10 with 3
      // units means the next must start at 13.
      if (edit.removedUnits != 0 || last.start + last.insertedUnits != edit.start) return false;
      AppendPieces(last.inserted, edit.inserted);
      last.insertedUnits += edit.insertedUnits;
      return true;
    }
    // A deletion run extends only with pure removals.
    if (edit.insertedUnits != 0 || last.insertedUnits != 0) return false;
    // Backspace: the new removal ends where the last began, so its pieces go in front and the
    // start moves back, as removing 1 unit at 9 after a removal at 10.
    if (edit.start + edit.removedUnits == last.start) {  // Backspace
      std::vector<Piece> removed = edit.removed;
      AppendPieces(removed, last.removed);
      last.removed = std::move(removed);
      last.start = edit.start;
    } else if (edit.start == last.start) {  // Delete
      // Delete: the text after slid into the same start, so the new pieces go after the earlier
      // ones.
      AppendPieces(last.removed, edit.removed);
    } else {
      return false;
    }
    last.removedUnits += edit.removedUnits;
    return true;
  }

  void CloseStep() {
    // An outer step that received no edits is dropped; this also ends every nested level at once.
    if (stepDepth > 0 && !undo.empty() && undo.back().edits.empty()) undo.pop_back();
    stepDepth = 0;
  }

  // Widens the last step's span by one replacement as it is applied.
  void Spread(std::size_t start, std::size_t removed, std::size_t inserted, bool first) {
    // The first replacement's own span starts the union.
    if (first) {
      lastSpan = {start, removed, inserted};
      return;
    }
    // The span so far, in the text as it is before this replacement.
    const std::size_t spanEnd = lastSpan.start + lastSpan.inserted;
    const std::size_t from = std::min(lastSpan.start, start);
    const std::size_t to = std::max(spanEnd, start + removed);
    // Units of the span that the earlier replacements did not bring in stood there before.
    const std::size_t before = lastSpan.removed + (to - from) - lastSpan.inserted;
    // First at 5 removing 2 inserting 3 gives {5, 2, 3}; then at 10 removing 1 inserting 4:
    // spanEnd 8, from 5, to 11, before 2 + 6 - 3 = 5, after 6 - 1 + 4 = 9, so {5, 5, 9}.
    lastSpan = {from, before, to - from - removed + inserted};
  }

  PieceTree tree;
  TextBuffer::StepSpan lastSpan;
  std::vector<Step> undo;
  std::vector<Step> redo;
  bool runOpen = false;
  int stepDepth = 0;
};

TextBuffer::TextBuffer() : TextBuffer(std::u16string_view{}) {}

TextBuffer::TextBuffer(std::u16string_view text)
    : state_(std::make_unique<State>(*StoredBuffer::Scan(ToStorageForm(text), 0), 0)) {}

TextBuffer::TextBuffer(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::optional<TextBuffer> TextBuffer::FromStorage(std::string&& bytes, LoadOptions options) {
  std::optional<StoredBuffer> buffer = StoredBuffer::Scan(std::move(bytes), options.threads);
  if (!buffer) return std::nullopt;
  return TextBuffer(std::make_unique<State>(std::move(*buffer), options.editBlockBytes));
}

TextBuffer::TextBuffer(TextBuffer&&) noexcept = default;
TextBuffer& TextBuffer::operator=(TextBuffer&&) noexcept = default;
TextBuffer::~TextBuffer() = default;

std::size_t TextBuffer::Length() const { return state_->tree.Length(); }

// n line ends make n + 1 lines, the last possibly empty.
std::size_t TextBuffer::LineCount() const { return state_->tree.Breaks() + 1; }

std::size_t TextBuffer::LineStart(std::size_t line) const { return state_->tree.LineStart(line); }

std::size_t TextBuffer::LineEnd(std::size_t line) const {
  // The last line has no terminator and runs to the end.
  if (line + 1 >= LineCount()) return Length();
  const std::size_t next = LineStart(line + 1);
  const bool crLf = At(next - 1) == u'\n' && next >= LineStart(line) + 2 && At(next - 2) == u'\r';
  return crLf ? next - 2 : next - 1;
}

LineColumn TextBuffer::Position(std::size_t offset) const {
  offset = std::min(offset, Length());
  const std::size_t line = state_->tree.LineOf(offset);
  return {line, offset - LineStart(line)};
}

std::size_t TextBuffer::Offset(LineColumn position) const {
  if (position.line >= LineCount()) return Length();
  const std::size_t start = LineStart(position.line);
  // Columns past the line's end clamp to it, before the terminator.
  return std::min(start + position.column, LineEnd(position.line));
}

char16_t TextBuffer::At(std::size_t offset) const { return state_->tree.UnitAt(offset); }

bool TextBuffer::Read(Range range, const ChunkVisitor& visitor) const {
  const std::size_t start = std::min(range.start, Length());
  // The length is clamped to what lies after start, so the end never passes Length() and the sum
  // cannot overflow.
  return state_->tree.Read(start, start + std::min(range.length, Length() - start), visitor);
}

bool TextBuffer::ReadAll(const ChunkVisitor& visitor) const {
  return state_->tree.Read(0, Length(), visitor);
}

std::u16string TextBuffer::Text(Range range) const {
  std::u16string text;
  Read(range, [&text](std::u16string_view chunk) {
    text.append(chunk);
    return true;
  });
  return text;
}

std::u16string TextBuffer::Text() const { return Text(Range{0, Length()}); }

TextSnapshot TextBuffer::Snapshot() const { return state_->tree.Snapshot(); }

Range TextBuffer::Replace(Range range, std::u16string_view text, EditKind kind) {
  State& state = *state_;
  Edit edit;
  edit.start = std::min(range.start, Length());
  edit.removedUnits = std::min<std::uint64_t>(range.length, Length() - edit.start);
  // An empty replacement leaves both history stacks untouched.
  if (edit.removedUnits == 0 && text.empty()) return Range{Units(edit.start), 0};
  edit.inserted = state.tree.Add(ToStorageForm(text));
  edit.insertedUnits = text.size();
  // The removed pieces point at bytes that stay in their buffers, which is all Undo needs to put
  // the text back.
  edit.removed = state.tree.Replace(edit.start, edit.removedUnits, edit.inserted);
  // A new edit makes the undone steps unreachable.
  state.redo.clear();
  const Range result{Units(edit.start), Units(edit.insertedUnits)};
  // Inside BeginStep and EndStep every edit joins the open step, unmerged.
  if (state.stepDepth > 0) {
    state.undo.back().edits.push_back(std::move(edit));
  } else if (!state.ContinueRun(kind, edit)) {
    state.undo.push_back(Step{kind, {}});
    state.undo.back().edits.push_back(std::move(edit));
  }
  // Only typing or deletion outside a step leaves a run open for the next Replace to extend.
  state.runOpen = state.stepDepth == 0 && (kind == EditKind::Typing || kind == EditKind::Deletion);
  return result;
}

void TextBuffer::EndTypingRun() { state_->runOpen = false; }

void TextBuffer::BeginStep() {
  State& state = *state_;
  // Only the outermost BeginStep pushes a step; nested ones just deepen the count.
  if (state.stepDepth++ == 0) state.undo.push_back(Step{EditKind::Command, {}});
  // An empty step is dropped at EndStep, and without this the next typing could merge into the run
  // before it.
  state.runOpen = false;
}

void TextBuffer::EndStep() {
  State& state = *state_;
  if (state.stepDepth == 0) return;
  // Only the outermost EndStep closes the step.
  if (state.stepDepth == 1) {
    state.CloseStep();
  } else {
    --state.stepDepth;
  }
}

bool TextBuffer::CanUndo() const {
  const State& state = *state_;
  // A step opened by BeginStep can sit on the stack with no edits yet, so a non-empty stack is not
  // enough.
  return std::any_of(state.undo.begin(), state.undo.end(),
                     [](const Step& step) { return !step.edits.empty(); });
}

bool TextBuffer::CanRedo() const { return !state_->redo.empty(); }

std::optional<Range> TextBuffer::Undo() {
  State& state = *state_;
  // Any open step is closed first, so an empty one is dropped and later edits do not go into a
  // step that moved to redo.
  state.CloseStep();
  state.runOpen = false;
  if (state.undo.empty()) return std::nullopt;
  Step step = std::move(state.undo.back());
  state.undo.pop_back();
  // Backwards, since each later edit was made in the text the earlier ones left.
  for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) {
    // Swapped roles: the inserted units give way to the removed pieces.
    state.tree.Replace(edit->start, edit->insertedUnits, edit->removed);
    state.Spread(Units(edit->start), Units(edit->insertedUnits), Units(edit->removedUnits),
                 edit == step.edits.rbegin());
  }
  // The first edit's restored text, at its start.
  const Range restored{Units(step.edits.front().start), Units(step.edits.front().removedUnits)};
  state.redo.push_back(std::move(step));
  return restored;
}

std::optional<Range> TextBuffer::Redo() {
  State& state = *state_;
  state.CloseStep();
  state.runOpen = false;
  if (state.redo.empty()) return std::nullopt;
  Step step = std::move(state.redo.back());
  state.redo.pop_back();
  for (const Edit& edit : step.edits) {
    state.tree.Replace(edit.start, edit.removedUnits, edit.inserted);
    state.Spread(Units(edit.start), Units(edit.removedUnits), Units(edit.insertedUnits),
                 &edit == &step.edits.front());
  }
  // The last edit's inserted text, at its start.
  const Range redone{Units(step.edits.back().start), Units(step.edits.back().insertedUnits)};
  state.undo.push_back(std::move(step));
  return redone;
}

TextBuffer::StepSpan TextBuffer::LastStepSpan() const { return state_->lastSpan; }

void TextBuffer::ClearHistory() {
  state_->undo.clear();
  state_->redo.clear();
  state_->runOpen = false;
  // Any open step is abandoned too; a later EndStep at depth 0 does nothing.
  state_->stepDepth = 0;
}

std::size_t TextBuffer::MemoryBytes() const {
  const State& state = *state_;
  std::size_t total = sizeof(State) + state.tree.MemoryBytes();
  // Counts only piece lists and containers; the bytes the pieces point at are in the tree's
  // buffers, counted above.
  for (const std::vector<Step>* steps : {&state.undo, &state.redo}) {
    total += steps->capacity() * sizeof(Step);
    for (const Step& step : *steps) {
      total += step.edits.capacity() * sizeof(Edit);
      for (const Edit& edit : step.edits) {
        total += (edit.removed.capacity() + edit.inserted.capacity()) * sizeof(Piece);
      }
    }
  }
  return total;
}

}  // namespace text
