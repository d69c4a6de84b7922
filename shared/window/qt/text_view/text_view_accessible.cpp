#include "text_view_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "../app_state.h"
#include "../text_segments.h"
#include "../window_state.h"
#include "text_view.h"

namespace win::qt::text_view {

namespace {

// A line longer than this is read in pieces of this size, as if broken there: the word or the
// line at the caret of a document that is one line of 100 MB must not copy the document.
constexpr std::size_t kPieceUnits = 1 << 14;
// A change carries its text to screen readers up to this size. A larger one (a new document,
// a paste of megabytes) carries none: the toolkit's bridge sends a change's whole text in one
// message and has no event for "all of it changed", so the reader is told the caret's move
// that follows the change, even to where the caret was, and reads on from there through the
// text interface. No event claims a length that is not the change's.
constexpr std::size_t kCarriedUnits = 1 << 20;

std::u16string FromQ(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int Clamp(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

QString ReadRange(const auto& text, std::size_t start, std::size_t length) {
  QString out;
  out.reserve(Clamp(length));
  text.Read({start, length}, [&out](std::u16string_view chunk) {
    out.append(QStringView(chunk.data(), static_cast<qsizetype>(chunk.size())));
    return true;
  });
  return out;
}

// Where an edit of [start, end) into `inserted` units leaves an offset: behind the edit it
// moves with the text, inside a removal it goes to the removal's start; text inserted right at
// the offset goes before it, as in the toolkit's own box.
std::size_t Shifted(std::size_t offset, std::size_t start, std::size_t end, std::size_t inserted) {
  if (offset < start || (offset == start && end > start)) return offset;
  if (offset >= end) return offset - (end - start) + inserted;
  return start;
}

// While long work runs nothing may change the text under it: an edit from an assistive program,
// which no input filter sees, is refused with the sign typing gets.
bool RefusedWhileWorking(const QWidget* view) {
  const auto* top = dynamic_cast<const WindowWidget*>(view->window());
  const App* app = top ? top->record()->app : nullptr;
  if (!app || !app->refuseWhileWorking) return false;
  app->refuseWhileWorking();
  return true;
}

class TextViewAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit TextViewAccessible(TextView* view)
      : QAccessibleWidget(view, QAccessible::EditableText),
        caret_(view->Caret()),
        selection_(view->Selection().length > 0 ? view->Selection() : text::Range{}) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = View()->IsReadOnly();
    state.editable = !state.readOnly;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    // Never asked over the accessibility bus, which reads a text by range.
    if (kind == QAccessible::Value) return text(0, -1);
    return QAccessibleWidget::text(kind);
  }

  void selection(int index, int* start, int* end) const override {
    const text::Range range = View()->Selection();
    if (index != 0 || range.length == 0) {
      *start = *end = 0;
      return;
    }
    *start = Clamp(range.start);
    *end = Clamp(range.End());
  }
  int selectionCount() const override { return View()->Selection().length > 0 ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) View()->Select(View()->Caret(), View()->Caret());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) View()->Select(Offset(start), Offset(end));
  }
  int cursorPosition() const override { return Clamp(View()->Caret()); }
  void setCursorPosition(int position) override {
    View()->Select(Offset(position), Offset(position));
  }
  QString text(int start, int end) const override {
    const std::size_t from = Offset(start);
    // -1 for the end, as readers ask for "everything from here".
    const std::size_t to = end < 0 ? Buffer().Length() : Offset(end);
    if (to <= from) return {};
    return ReadRange(Buffer(), from, to - from);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Answer(SegmentBefore(Paragraphs(), Caret(offset), boundary), start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Answer(SegmentAfter(Paragraphs(), Caret(offset), boundary), start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Answer(SegmentAt(Paragraphs(), Caret(offset), boundary), start, end);
  }
  int characterCount() const override { return Clamp(Buffer().Length()); }
  QRect characterRect(int offset) const override {
    if (offset < 0 || static_cast<std::size_t>(offset) > Buffer().Length()) return {};
    const QRectF local = View()->CharacterRect(Offset(offset));
    const QPoint topLeft = View()->viewport()->mapToGlobal(local.topLeft().toPoint());
    return {topLeft, local.size().toSize()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = View()->viewport()->mapFromGlobal(point);
    if (!View()->viewport()->rect().contains(local)) return -1;
    return Clamp(View()->OffsetAt(local));
  }
  void scrollToSubstring(int start, int end) override {
    View()->Select(Offset(start), Offset(end));
  }
  QString attributes(int offset, int* start, int* end) const override {
    // One style for the whole text: there is nothing to tell but its extent.
    if (offset < 0 || offset > characterCount()) {
      *start = *end = -1;
      return {};
    }
    *start = 0;
    *end = characterCount();
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    TextView* view = View();
    if (view->IsReadOnly() || end < start || RefusedWhileWorking(view)) return;
    const std::size_t from = Offset(start);
    const std::size_t to = Offset(end);
    const std::size_t anchor = view->Anchor();
    const std::size_t caret = view->Caret();
    const std::size_t lengthBefore = Buffer().Length();
    // The reader hears the edit and where the user's selection went, not the steps between.
    // Called from the accessibility bridge, which no exception may cross: an edit that finds no
    // memory is not made, and the user's selection is put back.
    quiet_ = true;
    std::size_t inserted = 0;
    try {
      view->Select(from, to);
      view->ReplaceSelection(FromQ(text), text::EditKind::Command);
      inserted = Buffer().Length() + (to - from) - lengthBefore;
    } catch (const std::bad_alloc&) {
      quiet_ = false;
      view->Select(anchor, caret);
      return;
    }
    quiet_ = false;
    view->Select(Shifted(anchor, from, to, inserted), Shifted(caret, from, to, inserted));
  }

  // The next caret move is told wherever the caret is.
  void ForgetCaret() { caret_ = SIZE_MAX; }

  // What NotifyCaretMoved tells.
  void TellCaretAndSelection() {
    if (quiet_) return;
    TextView* view = View();
    const std::size_t caret = view->Caret();
    // Every empty selection is the same: no selection, wherever the caret is.
    text::Range selection = view->Selection();
    if (selection.length == 0) selection = {};
    if (selection != selection_) {
      QAccessibleTextSelectionEvent selected(view, Clamp(selection.start), Clamp(selection.End()));
      selected.setCursorPosition(Clamp(caret));
      QAccessible::updateAccessibility(&selected);
    }
    if (caret != caret_) {
      QAccessibleTextCursorEvent moved(view, Clamp(caret));
      QAccessible::updateAccessibility(&moved);
    }
    caret_ = caret;
    selection_ = selection;
  }

 private:
  TextView* View() const { return static_cast<TextView*>(widget()); }
  const text::TextBuffer& Buffer() const { return View()->Buffer(); }
  std::size_t Offset(int value) const {
    return std::min(static_cast<std::size_t>(std::max(0, value)), Buffer().Length());
  }
  // -2 stands for the caret, as Qt's own boxes take it.
  int Caret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

  // The engine's lines, each with its line break; a long line in pieces of kPieceUnits whose
  // cuts never split a surrogate pair.
  ParagraphSource Paragraphs() const {
    const text::TextBuffer& buffer = Buffer();
    return {characterCount(), [&buffer](int offset) {
              const auto at = static_cast<std::size_t>(offset);
              const std::size_t line = buffer.Position(at).line;
              const std::size_t lineStart = buffer.LineStart(line);
              const std::size_t lineStop =
                  line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : buffer.Length();
              auto cut = [&](std::size_t piece) {
                std::size_t start = lineStart + piece * kPieceUnits;
                if (start > lineStart && start < lineStop &&
                    QChar::isLowSurrogate(buffer.At(start)) &&
                    QChar::isHighSurrogate(buffer.At(start - 1))) {
                  ++start;
                }
                return std::min(start, lineStop);
              };
              std::size_t piece = (at - lineStart) / kPieceUnits;
              if (at < cut(piece)) --piece;
              const std::size_t start = cut(piece);
              const std::size_t stop = std::max(start, cut(piece + 1));
              return Paragraph{Clamp(start), ReadRange(buffer, start, stop - start)};
            }};
  }

  QString Answer(TextSegment segment, int* start, int* end) const {
    *start = segment.start;
    *end = segment.end;
    if (segment.end <= segment.start) return {};
    return ReadRange(Buffer(), static_cast<std::size_t>(segment.start),
                     static_cast<std::size_t>(segment.end - segment.start));
  }

  std::size_t caret_;
  text::Range selection_;
  bool quiet_ = false;
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<TextView*>(object)) return new TextViewAccessible(view);
  return nullptr;
}

TextViewAccessible* FaceOf(TextView* view) {
  return dynamic_cast<TextViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

void RegisterTextViewAccessibility() {
  static const bool registered = [] {
    QAccessible::installFactory(MakeAccessible);
    return true;
  }();
  (void)registered;
}

void NotifyCaretMoved(TextView* view) {
  if (!QAccessible::isActive()) return;
  if (TextViewAccessible* face = FaceOf(view)) face->TellCaretAndSelection();
}

TextChangeNote::TextChangeNote(const text::TextBuffer& buffer) {
  if (QAccessible::isActive()) before_ = buffer.Snapshot();
}

void TextChangeNote::Announce(TextView* view, std::size_t at, std::size_t removed,
                              std::size_t inserted) const {
  if (!before_ || !QAccessible::isActive() || (removed == 0 && inserted == 0)) return;
  if (removed > kCarriedUnits || inserted > kCarriedUnits) {
    if (TextViewAccessible* face = FaceOf(view)) face->ForgetCaret();
    return;
  }
  const QString gone = ReadRange(*before_, at, removed);
  const QString came = ReadRange(view->Buffer(), at, inserted);
  if (removed == 0) {
    QAccessibleTextInsertEvent event(view, Clamp(at), came);
    QAccessible::updateAccessibility(&event);
  } else if (inserted == 0) {
    QAccessibleTextRemoveEvent event(view, Clamp(at), gone);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(view, Clamp(at), gone, came);
    QAccessible::updateAccessibility(&event);
  }
}

void TextChangeNote::AnnounceStep(TextView* view) const {
  const text::TextBuffer::StepSpan span = view->Buffer().LastStepSpan();
  Announce(view, span.start, span.removed, span.inserted);
}

}  // namespace win::qt::text_view
