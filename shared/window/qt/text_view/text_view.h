#pragma once
// A multi-line text view over the editor's text engine: no wrapping, both scroll bars, and only
// the visible lines (on a long line, only the visible stretch of it) read and painted, so a
// document of any size scrolls and edits at the same speed. The engine holds every code unit
// exactly; CR LF, lone CR and lone LF each show as one line break. What it decides without Qt
// lives in the shared view core; this face translates events, paints the layouts QTextLayout
// makes, and plugs in input methods and accessibility.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "line_shaper.h"
#include "text/text_buffer.h"
#include "text_view/view_core.h"

class QMimeData;

namespace win::qt::text_view {

class PrimarySelection;

// Runs a drag of the data out of the view and returns what the drop did with it.
using DragRunner =
    std::function<Qt::DropAction(std::unique_ptr<QMimeData> data, Qt::DropActions allowed)>;

// What the view asks of its owner. Clipboard commands left empty use the system clipboard
// directly; the editor's box routes them through its own commands so a failure reads the same.
struct TextViewHandlers {
  std::function<void()> cut;
  std::function<void()> copy;
  std::function<void()> paste;
};

class TextView : public QAbstractScrollArea {
 public:
  explicit TextView(QWidget* parent = nullptr);
  ~TextView() override;

  void SetHandlers(TextViewHandlers handlers) { handlers_ = std::move(handlers); }
  // Replaces the platform's drag and drop for drags out of the view (for tests).
  void SetDragRunner(DragRunner run) { dragRunner_ = std::move(run); }

  const text::TextBuffer& Buffer() const { return core_.Buffer(); }
  // Takes the document whole, caret at its start, nothing to undo.
  void Load(text::TextBuffer buffer);
  void SetText(std::u16string_view text);

  std::size_t Anchor() const { return core_.Anchor(); }
  std::size_t Caret() const { return core_.Caret(); }
  text::Range Selection() const;
  std::u16string SelectedText() const;
  // Offsets are snapped to caret stops; the caret is scrolled into view.
  void Select(std::size_t anchor, std::size_t caret);
  // Edits a read-only view as well: read-only stops the user only.
  void ReplaceSelection(std::u16string_view text, text::EditKind kind);
  bool Undo();
  bool Redo();
  void Cut();
  void Copy();
  void Paste();

  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return core_.ReadOnly(); }

  // The break Enter and Shift+Enter insert.
  std::u16string_view LineBreak();
  std::size_t FirstVisibleLine() const;
  // In the viewport's coordinates, device-independent pixels.
  QRectF CaretRect() const;
  QRectF CharacterRect(std::size_t offset) const;
  std::size_t OffsetAt(QPointF point) const;
  // Blinking on, and not hidden by an input method composing.
  bool CaretShown() const { return caretShown_ && core_.PreEditState().cursorVisible; }
  QString PreEdit() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void scrollContentsBy(int dx, int dy) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using Extend = ::win::text_view::Extend;
  void MoveCaret(std::size_t to, Extend extend);
  void SetSelectionQuietly(std::size_t anchor, std::size_t caret);
  text::Range Edit(text::Range range, std::u16string_view text, text::EditKind kind);
  void AfterUndo();
  void CopyToClipboard();
  void Changed();
  void SelectionMoved(bool announce);
  void EnsureCaretVisible();
  void UpdateScrollBars();
  void RestartBlink();
  bool HandleEditKey(QKeyEvent* event);
  bool HandleMoveKey(QKeyEvent* event);
  int VisibleLines() const;  // lines that fit whole
  qreal LineHeight() const;
  qreal LineTop(std::size_t line) const;
  QPointF TextOrigin() const;
  std::size_t LineAtY(qreal y) const;
  void PaintLine(QPainter& painter, std::size_t line, qreal top, const QRectF& area);
  void NoteWidth(qreal width);
  void CommitPreEdit();
  void AutoScrollTick();
  void StartDrag();
  bool AcceptsDrop(const QMimeData* data) const;
  Qt::DropAction DropActionFor(const QDropEvent& event) const;
  void PasteSelectionAt(QPointF point);
  void OfferPrimarySelection();
  void KeepPrimarySelectionText();

  // Layouts are made while painting and measuring, which the const queries do too.
  mutable QtLineShaper shaper_;
  mutable ::win::text_view::ViewCore core_;
  TextViewHandlers handlers_;
  DragRunner dragRunner_;
  // The caret moved while the view was hidden: it is scrolled into view when shown (see
  // UpdateScrollBars).
  bool caretToShow_ = false;
  bool caretShown_ = false;
  // A drag-select held outside the view keeps scrolling on this timer, towards the mouse.
  QBasicTimer autoScroll_;
  QPointF dragAt_;
  // Started by a double-click: a press soon after it is the third click, selecting the line.
  QElapsedTimer tripleClick_;
  QBasicTimer blink_;
  // A press inside the selection may start a drag; the caret moves there only on release.
  std::optional<QPointF> dragFrom_;
  // Our own drag in progress: the range it carries, and whether it was dropped on this view.
  std::optional<text::Range> dragged_;
  bool droppedHere_ = false;
  std::optional<std::size_t> dropCaret_;
  QPointer<PrimarySelection> primary_;  // what we offer as the primary selection, while we do
};

}  // namespace win::qt::text_view
