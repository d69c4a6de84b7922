#include "text_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCharFormat>
#include <algorithm>
#include <climits>
#include <cmath>

#include "primary_selection.h"
#include "text_view_accessible.h"

namespace win::qt::text_view {

namespace {

// The margin the toolkit's text box kept around its text; the editor's layout assumes it.
constexpr qreal kMargin = 4;
constexpr qreal kCaretWidth = 1;
// Input methods see this much of the caret's line on either side.
constexpr std::size_t kSurrounding = 1024;

QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQ(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

int ClampToInt(std::size_t value) {
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

enum class Move {
  NextChar,
  PreviousChar,
  NextWord,
  PreviousWord,
  NextLine,
  PreviousLine,
  LineStart,
  LineEnd,
  DocumentStart,
  DocumentEnd,
  NextPage,
  PreviousPage
};

struct KeyMove {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  Move what;
};

constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::PreviousLine},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::DocumentStart},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::DocumentEnd},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PreviousPage},
};

constexpr QKeySequence::StandardKey kEditKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Delete,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
};

// Ctrl+Y redoes on every platform, as it always did in the editor, beside the platform's key.
bool IsRedo(const QKeyEvent* event) {
  return event->matches(QKeySequence::Redo) ||
         (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
}

bool IsEnter(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool TypesText(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // AltGr arrives as Ctrl+Alt on some systems and types text there; Ctrl or Alt alone makes a
  // command key (Alt with a letter is the window's access key), and so does Meta.
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const bool command = ctrl != alt || (mods & Qt::MetaModifier);
  return !command && IsTypedText(event->text());
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), runs_(font()) {
  RegisterTextViewAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setAcceptDrops(true);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

TextView::~TextView() = default;

void TextView::Load(text::TextBuffer buffer) {
  KeepPrimarySelectionText();
  const TextChangeNote note(buffer_);
  const std::size_t removed = buffer_.Length();
  buffer_ = std::move(buffer);
  anchor_ = caret_ = 0;
  wantedX_.reset();
  breaks_.Forget();
  runs_.ForgetAll();
  widest_ = 0;
  preEdit_.clear();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  note.Announce(this, 0, removed, buffer_.Length());
  Changed();
  SelectionMoved(true);
}

void TextView::SetText(std::u16string_view text) { Load(text::TextBuffer(text)); }

text::Range TextView::Selection() const {
  const std::size_t start = std::min(anchor_, caret_);
  return {start, std::max(anchor_, caret_) - start};
}

std::u16string TextView::SelectedText() const { return buffer_.Text(Selection()); }

void TextView::Select(std::size_t anchor, std::size_t caret) {
  buffer_.EndTypingRun();
  wantedX_.reset();
  SetSelectionQuietly(anchor, caret);
  SelectionMoved(true);
}

void TextView::SetSelectionQuietly(std::size_t anchor, std::size_t caret) {
  anchor = SnapToStop(buffer_, anchor);
  caret = SnapToStop(buffer_, caret);
  if (anchor == caret) KeepPrimarySelectionText();
  anchor_ = anchor;
  caret_ = caret;
}

void TextView::MoveCaret(std::size_t to, Extend extend) {
  buffer_.EndTypingRun();
  SetSelectionQuietly(extend == Extend::Yes ? anchor_ : to, to);
  SelectionMoved(true);
}

void TextView::ReplaceSelection(std::u16string_view text, text::EditKind kind) {
  const text::Range placed = Edit(Selection(), text, kind);
  SetSelectionQuietly(placed.End(), placed.End());
  wantedX_.reset();
  Changed();
  SelectionMoved(true);
}

text::Range TextView::Edit(text::Range range, std::u16string_view text, text::EditKind kind) {
  KeepPrimarySelectionText();
  range = ::win::text_view::WithinText(buffer_, range);
  const TextChangeNote note(buffer_);
  const std::size_t lengthBefore = buffer_.Length();

  const ::win::text_view::ViewEdit edit = breaks_.Replace(buffer_, range, text, kind);
  if (edit.withinLine) {
    runs_.Forget(edit.at.line, edit.at.column);
  } else {
    runs_.ForgetAll();
  }
  note.Announce(this, edit.placed.start, lengthBefore + edit.placed.length - buffer_.Length(),
                edit.placed.length);
  return edit.placed;
}

bool TextView::Undo() {
  if (!buffer_.CanUndo()) return false;
  KeepPrimarySelectionText();
  const TextChangeNote note(buffer_);
  const std::optional<text::Range> back = buffer_.Undo();
  note.AnnounceStep(this);
  AfterUndo(back);
  return true;
}

bool TextView::Redo() {
  if (!buffer_.CanRedo()) return false;
  KeepPrimarySelectionText();
  const TextChangeNote note(buffer_);
  const std::optional<text::Range> back = buffer_.Redo();
  note.AnnounceStep(this);
  AfterUndo(back);
  return true;
}

void TextView::AfterUndo(std::optional<text::Range> back) {
  breaks_.Forget();
  runs_.ForgetAll();
  const std::size_t at = back ? back->start : caret_;
  const std::size_t end = back ? back->End() : caret_;
  wantedX_.reset();
  SetSelectionQuietly(at, end);
  Changed();
  SelectionMoved(true);
}

void TextView::Cut() {
  if (handlers_.cut) {
    handlers_.cut();
    return;
  }
  if (readOnly_ || Selection().length == 0) return;
  // The built-in Cut copies by itself, whatever copy the owner gave.
  CopyToClipboard();
  ReplaceSelection(u"", text::EditKind::Command);
}

void TextView::Copy() {
  if (handlers_.copy) {
    handlers_.copy();
    return;
  }
  CopyToClipboard();
}

void TextView::CopyToClipboard() {
  if (Selection().length == 0) return;
  const TextPart part{buffer_.Snapshot(), Selection()};
  QGuiApplication::clipboard()->setMimeData(new ClipboardText([part] { return part; }));
}

void TextView::Paste() {
  if (handlers_.paste) {
    handlers_.paste();
    return;
  }
  if (readOnly_) return;
  const QString pasted = QGuiApplication::clipboard()->text();
  if (!pasted.isEmpty()) ReplaceSelection(FromQ(pasted), text::EditKind::Paste);
}

void TextView::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  preEdit_.clear();
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

std::u16string_view TextView::LineBreak() { return breaks_.Of(buffer_); }

void TextView::Changed() {
  UpdateScrollBars();
  viewport()->update();
  if (handlers_.changed) handlers_.changed();
}

void TextView::SelectionMoved(bool announce) {
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
  if (announce) NotifyCaretMoved(this);
  OfferPrimarySelection();
  if (handlers_.selectionChanged) handlers_.selectionChanged();
}

qreal TextView::LineHeight() const { return std::ceil(QFontMetricsF(font()).lineSpacing()); }

int TextView::VisibleLines() const {
  const qreal height = viewport()->height() - 2 * kMargin;
  return std::max(1, static_cast<int>(std::floor(height / LineHeight())));
}

std::size_t TextView::FirstVisibleLine() const {
  return static_cast<std::size_t>(verticalScrollBar()->value());
}

QPointF TextView::TextOrigin() const { return {kMargin - horizontalScrollBar()->value(), kMargin}; }

qreal TextView::LineTop(std::size_t line) const {
  const qreal lines = static_cast<qreal>(line) - static_cast<qreal>(FirstVisibleLine());
  return TextOrigin().y() + lines * LineHeight();
}

std::size_t TextView::LineAtY(qreal y) const {
  const qreal rows = std::floor((y - kMargin) / LineHeight());
  const qreal line = static_cast<qreal>(FirstVisibleLine()) + rows;
  const qreal last = static_cast<qreal>(buffer_.LineCount() - 1);
  return static_cast<std::size_t>(std::clamp(line, 0.0, last));
}

qreal TextView::XOf(std::size_t offset) const {
  const text::LineColumn at = buffer_.Position(offset);
  return runs_.X(buffer_, at.line, at.column);
}

QRectF TextView::CaretRect() const {
  const std::size_t line = buffer_.Position(caret_).line;
  qreal x = XOf(caret_);
  if (!preEdit_.isEmpty())
    x += QFontMetricsF(font()).horizontalAdvance(preEdit_.left(preEditCursor_));
  return {TextOrigin().x() + x, LineTop(line), kCaretWidth, LineHeight()};
}

QRectF TextView::CharacterRect(std::size_t offset) const {
  offset = SnapToStop(buffer_, offset);
  const text::LineColumn at = buffer_.Position(offset);
  const qreal left = runs_.X(buffer_, at.line, at.column);
  const bool atLineEnd = offset >= buffer_.LineEnd(at.line);
  const qreal right =
      atLineEnd ? left + QFontMetricsF(font()).horizontalAdvance(u' ')
                : runs_.X(buffer_, at.line, at.column + (NextStop(buffer_, offset) - offset));
  return {TextOrigin().x() + left, LineTop(at.line), right - left, LineHeight()};
}

std::size_t TextView::OffsetAt(QPointF point) const {
  const std::size_t line = LineAtY(point.y());
  const std::size_t column = runs_.ColumnAt(buffer_, line, point.x() - TextOrigin().x());
  return SnapToStop(buffer_, buffer_.LineStart(line) + column);
}

void TextView::NoteWidth(qreal width) {
  if (width <= widest_) return;
  widest_ = width;
  UpdateScrollBars();
}

void TextView::UpdateScrollBars() {
  // A hidden view has no size to fit yet, and measuring its font while the program builds its
  // first window would wait for the font lookups made beside it: it is done when shown.
  if (!isVisible()) return;
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  vertical->setPageStep(visible);
  vertical->setRange(0, std::max(0, ClampToInt(buffer_.LineCount()) - visible));
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  horizontal->setPageStep(std::max(1, width));
  horizontal->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
  const qreal content = widest_ + 2 * kMargin + kCaretWidth;
  horizontal->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - width));
}

void TextView::EnsureCaretVisible() {
  if (!isVisible()) {
    caretToShow_ = true;
    return;
  }
  caretToShow_ = false;
  const std::size_t line = buffer_.Position(caret_).line;
  const std::size_t first = FirstVisibleLine();
  const auto visible = static_cast<std::size_t>(VisibleLines());
  if (line < first) {
    verticalScrollBar()->setValue(ClampToInt(line));
  } else if (line >= first + visible) {
    verticalScrollBar()->setValue(ClampToInt(line - visible + 1));
  }
  const qreal x = XOf(caret_);
  NoteWidth(x);
  QScrollBar* horizontal = horizontalScrollBar();
  const qreal room = viewport()->width() - 2 * kMargin - kCaretWidth;
  const qreal left = horizontal->value();
  if (x < left) {
    horizontal->setValue(static_cast<int>(std::floor(x)));
  } else if (x > left + room) {
    horizontal->setValue(static_cast<int>(std::ceil(x - room)));
  }
}

void TextView::RestartBlink() {
  const bool focused = hasFocus();
  caretShown_ = focused;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (focused && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caretShown_ = !caretShown_;
  viewport()->update(CaretRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
}

void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    runs_.SetFont(font());
    widest_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

void TextView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  UpdateScrollBars();
  if (caretToShow_) EnsureCaretVisible();
}

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TextView::scrollContentsBy(int, int) {
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRectF area = event->rect();
  const qreal height = LineHeight();
  const std::size_t lines = buffer_.LineCount();
  for (std::size_t line = FirstVisibleLine(); line < lines; ++line) {
    const qreal top = LineTop(line);
    if (top >= area.bottom() + 1) break;
    if (top + height <= area.top()) continue;
    PaintLine(painter, line, top, area);
  }
  if (caretShown_) painter.fillRect(CaretRect(), palette().color(QPalette::Text));
  if (dropCaret_) {
    const QRectF at = CharacterRect(*dropCaret_);
    painter.fillRect(QRectF(at.left(), at.top(), kCaretWidth, at.height()),
                     palette().color(QPalette::Text));
  }
}

void TextView::PaintLine(QPainter& painter, std::size_t line, qreal top, const QRectF& area) {
  const QFontMetricsF metrics(font());
  const qreal height = LineHeight();
  const qreal originX = TextOrigin().x();
  const qreal left = area.left() - originX;
  const qreal right = area.right() + 1 - originX;
  const std::size_t lineStart = buffer_.LineStart(line);
  const std::size_t lineEnd = buffer_.LineEnd(line);
  const std::size_t caretLine = buffer_.Position(caret_).line;
  const bool preEditHere = !preEdit_.isEmpty() && line == caretLine;
  const std::size_t caretColumn = caret_ - buffer_.LineStart(caretLine);
  const qreal preEditWidth = preEditHere ? metrics.horizontalAdvance(preEdit_) : 0;

  std::vector<Run> runs;
  runs_.WalkFromX(buffer_, line, left - preEditWidth, [&](const Run& run) {
    const bool holdsCaret = preEditHere && run.kind == RunKind::Text && run.column < caretColumn &&
                            caretColumn < run.column + run.length;
    if (holdsCaret) {
      // The pre-edit text opens a gap at the caret: the run's two sides are drawn apart.
      const auto split = static_cast<qsizetype>(caretColumn - run.column);
      Run before = run;
      before.shown = run.shown.left(split);
      before.length = static_cast<std::size_t>(split);
      before.width = metrics.horizontalAdvance(before.shown);
      Run after = run;
      after.shown = run.shown.mid(split);
      after.column = caretColumn;
      after.length = run.length - before.length;
      after.x = run.x + before.width + preEditWidth;
      after.width = run.width - before.width;
      const bool more = after.x <= right;
      runs.push_back(std::move(before));
      runs.push_back(std::move(after));
      return more;
    }
    const qreal shift = preEditHere && run.column >= caretColumn ? preEditWidth : 0;
    if (run.x + shift > right) return false;
    runs.push_back(run);
    runs.back().x += shift;
    return true;
  });
  NoteWidth((runs.empty() ? 0 : runs.back().x + runs.back().width) + preEditWidth);

  QRectF selected;
  const text::Range selection = Selection();
  if (selection.length > 0 && selection.start <= lineEnd && selection.End() > lineStart) {
    const std::size_t from = std::max(selection.start, lineStart) - lineStart;
    const std::size_t to = std::min(selection.End(), lineEnd) - lineStart;
    qreal x1 = runs_.X(buffer_, line, from);
    qreal x2 = runs_.X(buffer_, line, to);
    // A selected line break shows as a space's width past the line's end.
    if (selection.End() > lineEnd) x2 += metrics.horizontalAdvance(u' ');
    selected = QRectF(originX + x1, top, x2 - x1, height);
  }

  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const qreal baseline = top + metrics.ascent();
  const auto draw = [&](const QColor& textColour, const QColor& placeholderColour) {
    for (const Run& run : runs) {
      const QPointF at(originX + run.x, baseline);
      if (run.kind == RunKind::Text) {
        painter.setPen(textColour);
        painter.drawText(at, run.shown);
      } else if (run.kind == RunKind::Placeholder) {
        const QRectF box(originX + run.x + 1, top + 1, run.width - 2, height - 2);
        painter.setPen(placeholderColour);
        painter.drawRect(box);
        painter.setFont(runs_.PlaceholderFont());
        painter.drawText(box, Qt::AlignCenter, run.shown);
        painter.setFont(font());
      }
    }
  };
  const QColor text = palette().color(group, QPalette::Text);
  const QColor placeholder = palette().color(group, QPalette::PlaceholderText);
  if (selected.isEmpty()) {
    draw(text, placeholder);
  } else {
    painter.save();
    painter.setClipRegion(QRegion(area.toAlignedRect()) - QRegion(selected.toAlignedRect()));
    draw(text, placeholder);
    painter.restore();
    painter.fillRect(selected, palette().color(group, QPalette::Highlight));
    painter.save();
    painter.setClipRect(selected);
    const QColor highlighted = palette().color(group, QPalette::HighlightedText);
    draw(highlighted, highlighted);
    painter.restore();
  }

  if (preEditHere) {
    const qreal x = originX + runs_.X(buffer_, line, caretColumn);
    painter.setPen(text);
    painter.drawText(QPointF(x, baseline), preEdit_);
    painter.drawLine(QPointF(x, baseline + 2), QPointF(x + preEditWidth, baseline + 2));
  }
}

bool TextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier);
    if (event->type() == QEvent::KeyPress && tab && !readOnly_) {
      // Tab types a tab here, as it always did in the text box, instead of moving the focus.
      keyPressEvent(key);
      return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
      bool claimed =
          TypesText(key) || IsEnter(key) || IsRedo(key) || key->key() == Qt::Key_Backspace;
      for (const KeyMove& move : kKeyMoves)
        claimed = claimed || key->matches(move.move) || key->matches(move.select);
      for (const QKeySequence::StandardKey edit : kEditKeys)
        claimed = claimed || key->matches(edit);
      if (claimed) {
        event->accept();
        return true;
      }
    }
  }
  return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
  if (HandleMoveKey(event) || HandleEditKey(event)) {
    event->accept();
    return;
  }
  event->ignore();
}

bool TextView::HandleMoveKey(QKeyEvent* event) {
  const KeyMove* found = nullptr;
  Extend extend = Extend::No;
  for (const KeyMove& move : kKeyMoves) {
    if (event->matches(move.move)) {
      found = &move;
    } else if (event->matches(move.select)) {
      found = &move;
      extend = Extend::Yes;
    }
    if (found) break;
  }
  if (!found) return false;

  const text::Range selection = Selection();
  const text::LineColumn at = buffer_.Position(caret_);
  const bool vertical = found->what == Move::NextLine || found->what == Move::PreviousLine ||
                        found->what == Move::NextPage || found->what == Move::PreviousPage;
  std::optional<qreal> wanted = wantedX_;
  const auto toLine = [&](std::size_t line) {
    if (!wanted) wanted = runs_.X(buffer_, at.line, at.column);
    return buffer_.LineStart(line) + runs_.ColumnAt(buffer_, line, *wanted);
  };
  const std::size_t last = buffer_.LineCount() - 1;
  const auto page = static_cast<std::size_t>(VisibleLines());
  std::size_t to = caret_;
  switch (found->what) {
    case Move::NextChar:
      to = selection.length > 0 && extend == Extend::No ? selection.End()
                                                        : NextStop(buffer_, caret_);
      break;
    case Move::PreviousChar:
      to = selection.length > 0 && extend == Extend::No ? selection.start
                                                        : PreviousStop(buffer_, caret_);
      break;
    case Move::NextWord:
      to = NextWordStart(buffer_, caret_);
      break;
    case Move::PreviousWord:
      to = PreviousWordStart(buffer_, caret_);
      break;
    case Move::NextLine:
      to = at.line < last ? toLine(at.line + 1) : buffer_.Length();
      break;
    case Move::PreviousLine:
      to = at.line > 0 ? toLine(at.line - 1) : 0;
      break;
    case Move::LineStart:
      to = buffer_.LineStart(at.line);
      break;
    case Move::LineEnd:
      to = buffer_.LineEnd(at.line);
      break;
    case Move::DocumentStart:
      to = 0;
      break;
    case Move::DocumentEnd:
      to = buffer_.Length();
      break;
    case Move::NextPage: {
      const std::size_t line = std::min(last, at.line + page);
      verticalScrollBar()->setValue(verticalScrollBar()->value() + ClampToInt(page));
      to = line == at.line ? buffer_.Length() : toLine(line);
      break;
    }
    case Move::PreviousPage: {
      const std::size_t line = at.line > page ? at.line - page : 0;
      verticalScrollBar()->setValue(verticalScrollBar()->value() - ClampToInt(page));
      to = line == at.line ? 0 : toLine(line);
      break;
    }
  }
  MoveCaret(to, extend);
  // Up and Down keep aiming at the column they started from; any other move sets a new one.
  wantedX_ = vertical ? wanted : std::nullopt;
  return true;
}

bool TextView::HandleEditKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return true;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    Select(0, buffer_.Length());
    return true;
  }
  if (readOnly_) return false;
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return true;
  }
  if (IsRedo(event)) {
    Redo();
    return true;
  }
  if (event->matches(QKeySequence::Cut)) {
    Cut();
    return true;
  }
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return true;
  }
  const text::Range selection = Selection();
  const auto erase = [&](std::size_t from, std::size_t to) {
    if (selection.length > 0) {
      ReplaceSelection(u"", text::EditKind::Deletion);
    } else if (from < to) {
      SetSelectionQuietly(from, to);
      ReplaceSelection(u"", text::EditKind::Deletion);
    }
    return true;
  };
  if (event->matches(QKeySequence::DeleteEndOfWord))
    return erase(caret_, NextWordStart(buffer_, caret_));
  if (event->matches(QKeySequence::DeleteStartOfWord))
    return erase(PreviousWordStart(buffer_, caret_), caret_);
  if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete)
    return erase(caret_, NextStop(buffer_, caret_));
  if (event->key() == Qt::Key_Backspace) return erase(PreviousStop(buffer_, caret_), caret_);
  if (IsEnter(event)) {
    const std::u16string lineBreak(LineBreak());
    ReplaceSelection(lineBreak, text::EditKind::Typing);
    return true;
  }
  if (event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier)) {
    ReplaceSelection(u"\t", text::EditKind::Typing);
    return true;
  }
  if (TypesText(event)) {
    ReplaceSelection(FromQ(event->text()), text::EditKind::Typing);
    return true;
  }
  return false;
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = Selection().length > 0;
  const auto add = [&](const QString& label, QKeySequence::StandardKey key, bool enabled,
                       auto run) {
    QAction* action = menu.addAction(label, this, run);
    action->setShortcut(key);
    action->setEnabled(enabled);
  };
  add(QStringLiteral("&Undo"), QKeySequence::Undo, !readOnly_ && buffer_.CanUndo(),
      [this] { Undo(); });
  add(QStringLiteral("&Redo"), QKeySequence::Redo, !readOnly_ && buffer_.CanRedo(),
      [this] { Redo(); });
  menu.addSeparator();
  add(QStringLiteral("Cu&t"), QKeySequence::Cut, !readOnly_ && selected, [this] { Cut(); });
  add(QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { Copy(); });
  add(QStringLiteral("&Paste"), QKeySequence::Paste, !readOnly_, [this] { Paste(); });
  add(QStringLiteral("Delete"), QKeySequence::Delete, !readOnly_ && selected,
      [this] { ReplaceSelection(u"", text::EditKind::Command); });
  menu.addSeparator();
  add(QStringLiteral("Select &All"), QKeySequence::SelectAll, buffer_.Length() > 0,
      [this] { Select(0, buffer_.Length()); });
  menu.exec(event->globalPos());
}

void TextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    PasteSelectionAt(event->position());
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const std::size_t at = OffsetAt(event->position());
  const text::Range selection = Selection();
  if (!(event->modifiers() & Qt::ShiftModifier) && at > selection.start && at < selection.End()) {
    dragFrom_ = event->position();
    return;
  }
  selectingByMouse_ = true;
  selectingWords_ = false;
  wantedX_.reset();
  MoveCaret(at, event->modifiers() & Qt::ShiftModifier ? Extend::Yes : Extend::No);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    if ((event->position() - *dragFrom_).manhattanLength() >= distance) {
      dragFrom_.reset();
      StartDrag();
    }
    return;
  }
  if (!selectingByMouse_ || !(event->buttons() & Qt::LeftButton)) return;
  const std::size_t at = OffsetAt(event->position());
  if (!selectingWords_) {
    MoveCaret(at, Extend::Yes);
    return;
  }
  const text::Range word = WordAt(buffer_, at);
  if (at < clickedWord_.start) {
    SetSelectionQuietly(clickedWord_.End(), word.start);
  } else {
    SetSelectionQuietly(clickedWord_.start, std::max(word.End(), clickedWord_.End()));
  }
  SelectionMoved(true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selectingByMouse_ = false;
  selectingWords_ = false;
  if (dragFrom_) {
    // A click inside the selection that never became a drag places the caret, as any click.
    const QPointF at = *dragFrom_;
    dragFrom_.reset();
    wantedX_.reset();
    MoveCaret(OffsetAt(at), Extend::No);
  }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragFrom_.reset();
  clickedWord_ = WordAt(buffer_, OffsetAt(event->position()));
  selectingByMouse_ = true;
  selectingWords_ = true;
  Select(clickedWord_.start, clickedWord_.End());
}

void TextView::inputMethodEvent(QInputMethodEvent* event) {
  if (readOnly_) {
    event->ignore();
    return;
  }
  const QString commit = event->commitString();
  if (!commit.isEmpty() || event->replacementLength() > 0) {
    text::Range range = Selection();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      const auto from = static_cast<long long>(caret_) + event->replacementStart();
      range.start = static_cast<std::size_t>(std::max(0LL, from));
      range.length = static_cast<std::size_t>(event->replacementLength());
    }
    const text::Range placed = Edit(range, FromQ(commit), text::EditKind::Typing);
    SetSelectionQuietly(placed.End(), placed.End());
    Changed();
  }
  preEdit_ = event->preeditString();
  preEditCursor_ = static_cast<int>(preEdit_.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor)
      preEditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preEdit_.size()));
  }
  SelectionMoved(!commit.isEmpty());
  event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::size_t line = buffer_.Position(caret_).line;
  const std::size_t from = SnapToStop(
      buffer_,
      std::max(buffer_.LineStart(line), caret_ > kSurrounding ? caret_ - kSurrounding : 0));
  const std::size_t to =
      SnapToStop(buffer_, std::min(buffer_.LineEnd(line), caret_ + kSurrounding));
  const auto local = [&](std::size_t offset) {
    return ClampToInt(std::clamp(offset, from, to) - from);
  };
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImReadOnly:
      return readOnly_;
    case Qt::ImCursorRectangle:
      return CaretRect().translated(viewport()->pos()).toAlignedRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return local(caret_);
    case Qt::ImAnchorPosition:
      return local(anchor_);
    case Qt::ImSurroundingText:
      return ToQ(buffer_.Text({from, to - from}));
    case Qt::ImCurrentSelection:
      return ToQ(SelectedText());
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
      return QVariant();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TextView::PasteSelectionAt(QPointF point) {
  if (readOnly_) return;
  // Read before the caret moves: moving it may end the very selection being pasted.
  const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
  if (pasted.isEmpty()) return;
  MoveCaret(OffsetAt(point), Extend::No);
  ReplaceSelection(FromQ(pasted), text::EditKind::Paste);
}

void TextView::OfferPrimarySelection() {
  if (Selection().length == 0) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  // Still ours and still reading the view: it follows the selection by itself.
  if (primary_ && clipboard->ownsSelection()) return;
  auto* offered =
      new PrimarySelection(this, [this] { return TextPart{buffer_.Snapshot(), Selection()}; });
  primary_ = offered;
  clipboard->setMimeData(offered, QClipboard::Selection);
}

void TextView::KeepPrimarySelectionText() {
  if (!primary_) return;
  primary_->Freeze();
  primary_ = nullptr;
}

void TextView::StartDrag() {
  const text::Range carried = Selection();
  auto data = std::make_unique<QMimeData>();
  data->setText(ToQ(buffer_.Text(carried)));
  const Qt::DropActions allowed = readOnly_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  const QPointer<TextView> alive(this);
  dragged_ = carried;
  droppedHere_ = false;
  Qt::DropAction done = Qt::IgnoreAction;
  if (dragRunner_) {
    done = dragRunner_(std::move(data), allowed);
  } else {
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    done = drag->exec(allowed, readOnly_ ? Qt::CopyAction : Qt::MoveAction);
  }
  if (!alive) return;
  const bool here = droppedHere_;
  dragged_.reset();
  if (done != Qt::MoveAction || here || readOnly_) return;
  // Moved somewhere else: the text leaves this view, as one undo step of its own.
  buffer_.EndTypingRun();
  const text::Range placed = Edit(carried, u"", text::EditKind::Command);
  SetSelectionQuietly(placed.start, placed.start);
  wantedX_.reset();
  Changed();
  SelectionMoved(true);
}

bool TextView::AcceptsDrop(const QMimeData* data) const {
  return !readOnly_ && data && data->hasText();
}

Qt::DropAction TextView::DropActionFor(const QDropEvent& event) const {
  const Qt::DropActions possible = event.possibleActions();
  if (dragged_) {
    // Within the view a drag moves the text; Ctrl copies it.
    const bool copy = (event.modifiers() & Qt::ControlModifier) || !(possible & Qt::MoveAction);
    return copy ? Qt::CopyAction : Qt::MoveAction;
  }
  // From elsewhere: a move when the source asks for one (it then removes its own copy).
  const Qt::DropAction proposed = event.proposedAction();
  if ((proposed == Qt::CopyAction || proposed == Qt::MoveAction) && (possible & proposed))
    return proposed;
  if (possible & Qt::CopyAction) return Qt::CopyAction;
  return possible & Qt::MoveAction ? Qt::MoveAction : Qt::IgnoreAction;
}

void TextView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TextView::dragMoveEvent(QDragMoveEvent* event) {
  const Qt::DropAction action =
      AcceptsDrop(event->mimeData()) ? DropActionFor(*event) : Qt::IgnoreAction;
  if (action == Qt::IgnoreAction) {
    dropCaret_.reset();
    viewport()->update();
    event->ignore();
    return;
  }
  dropCaret_ = OffsetAt(event->position());
  viewport()->update();
  event->setDropAction(action);
  event->accept();
}

void TextView::dragLeaveEvent(QDragLeaveEvent*) {
  dropCaret_.reset();
  viewport()->update();
}

void TextView::dropEvent(QDropEvent* event) {
  dropCaret_.reset();
  viewport()->update();
  const Qt::DropAction action =
      AcceptsDrop(event->mimeData()) ? DropActionFor(*event) : Qt::IgnoreAction;
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  const std::u16string dropped = FromQ(event->mimeData()->text());
  std::size_t at = OffsetAt(event->position());
  buffer_.EndTypingRun();
  text::Range placed;
  if (dragged_ && action == Qt::MoveAction) {
    droppedHere_ = true;
    const text::Range from = *dragged_;
    if (at >= from.start && at <= from.End()) {
      // Dropped onto itself: nothing moves.
      event->setDropAction(Qt::MoveAction);
      event->accept();
      return;
    }
    // The source goes first, so that undoing the move selects the text where it came back.
    if (at > from.End()) at -= from.length;
    buffer_.BeginStep();
    Edit(from, u"", text::EditKind::Command);
    placed = Edit({at, 0}, dropped, text::EditKind::Command);
    buffer_.EndStep();
  } else {
    droppedHere_ = dragged_.has_value();
    placed = Edit({at, 0}, dropped, text::EditKind::Paste);
  }
  SetSelectionQuietly(placed.start, placed.End());
  wantedX_.reset();
  Changed();
  SelectionMoved(true);
  event->setDropAction(action);
  event->accept();
}

}  // namespace win::qt::text_view
