/*
 * Makes a read-only one-line text box and the interface a screen reader sees for it.
 * LockedLineEdit selects its whole value when focus arrives by keyboard. LockedLineAccessible
 * wraps such an edit and answers every text query from the edit's current text. It clamps offsets
 * to the text's length, takes word and line boundaries from the text_segments helpers, and offers
 * a text interface but no editable-text interface. AccessibleLockedLine is the factory hook that
 * builds this interface only for LockedLineEdit objects.
 */
#include "locked_line.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "text_segments.h"

namespace win::qt {

LockedLineEdit::LockedLineEdit(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void LockedLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Tab (or a label's access key) selects the whole value, as the platform does, but leaves
  // the caret at its start: a screen reader reads from the caret, and a caret at the end read
  // nothing or a clipped value.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    const int size = static_cast<int>(text().size());
    // A negative length anchors the selection at the end and runs back to the start, so the caret
    // lands at 0. For "abc", setSelection(3, -3) selects 0..3 with the caret at 0. Empty text is
    // skipped, so nothing is selected.
    if (size > 0) setSelection(size, -size);
  }
}

namespace {

// Qt's own interface for a line edit offers editing over the bus even when it is read-only,
// and one of its text queries (the word at the end of the text) never returns.
class LockedLineAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LockedLineAccessible(LockedLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Only the text interface is served from this object; other requests go to the widget base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    // No EditableTextInterface: a locked box takes no edits from a screen reader either.
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The role stays EditableText, but these flags tell the reader the text is selectable and not
    // editable.
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
  }

  // ---- text ----

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // The box has at most one selection, at index 0; any other index, or no selection, reports
    // 0..0.
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    *startOffset = static_cast<int>(Edit()->selectionStart());
    *endOffset = *startOffset + static_cast<int>(Edit()->selectionLength());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  // Adding replaces the single selection rather than keeping a second one.
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const int start = Clamp(startOffset);
    const int end = Clamp(endOffset);
    // A reversed range gives a negative length, which selects backward. Start 5 and end 2 becomes
    // setSelection(5, -3), selecting 2..5.
    Edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Edit()->cursorPosition(); }
  void setCursorPosition(int position) override { Edit()->setCursorPosition(Clamp(position)); }
  QString text(int startOffset, int endOffset) const override {
    const QString all = Edit()->text();
    const int start = Clamp(startOffset);
    // Raising end to start makes a reversed range return an empty string instead of a negative
    // count to mid().
    const int end = std::max(start, Clamp(endOffset));
    return all.mid(start, end - start);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return Answer(SegmentBefore(Edit()->text(), offset, boundary), startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return Answer(SegmentAfter(Edit()->text(), offset, boundary), startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return Answer(SegmentAt(Edit()->text(), offset, boundary), startOffset, endOffset);
  }
  int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

  QRect characterRect(int offset) const override {
    const QString all = Edit()->text();
    // An offset equal to the length is the caret slot after the last character; it gets a
    // one-pixel-wide box.
    if (offset < 0 || offset > all.size()) return {};
    const QRect contents = Contents();
    const QFontMetrics metrics(Edit()->font());
    const int left = metrics.horizontalAdvance(all.left(offset));
    // For "ab" at offset 2, left is the advance of "ab" and the width is 1.
    const int width = offset < all.size() ? metrics.horizontalAdvance(all.at(offset)) : 1;
    const QRect local(contents.left() + left, contents.top(), width, contents.height());
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Edit()->mapFromGlobal(point);
    // Points outside the box map to -1, meaning no character.
    if (!Edit()->rect().contains(local)) return -1;
    return Edit()->cursorPositionAt(local);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // Moving the caret to the end and then to the start scrolls the end into view first and leaves
    // the start visible.
    Edit()->setCursorPosition(Clamp(endIndex));
    Edit()->setCursorPosition(Clamp(startIndex));
  }
  // There are no text attributes; one empty run spans the whole text.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return {};
  }

 private:
  LockedLineEdit* Edit() const { return static_cast<LockedLineEdit*>(widget()); }

  int Clamp(int offset) const {
    // For a 4-character text, -2 becomes 0 and 9 becomes 4.
    return std::clamp(offset, 0, static_cast<int>(Edit()->text().size()));
  }

  QRect Contents() const {
    QStyleOptionFrame option;
    option.initFrom(Edit());
    // The style's contents rectangle is asked for with a one-pixel frame when the box draws one.
    option.lineWidth = Edit()->hasFrame() ? 1 : 0;
    return Edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, Edit());
  }

  QString Answer(TextSegment segment, int* startOffset, int* endOffset) const {
    *startOffset = segment.start;
    *endOffset = segment.end;
    // A negative start means no segment; the offsets are still handed back as given.
    if (segment.start < 0) return {};
    return Edit()->text().mid(segment.start, segment.end - segment.start);
  }
};

}  // namespace

QAccessibleInterface* AccessibleLockedLine(QObject* object) {
  auto* edit = dynamic_cast<LockedLineEdit*>(object);
  return edit ? new LockedLineAccessible(edit) : nullptr;
}

}  // namespace win::qt
