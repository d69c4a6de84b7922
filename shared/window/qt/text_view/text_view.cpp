/*
 * A Qt scroll-area widget that shows and edits text through a shared core, turning key, mouse,
 * input-method and drag events into core calls and then repainting, scrolling and notifying. Text
 * changes go through Edit, which clamps the range, announces the change for accessibility and
 * drops cached widths when the change spans lines. Selection changes finish in SelectionMoved,
 * which scrolls to the caret, restarts the blink, updates the input method and offers the X11
 * primary selection. Steps that collapse or replace the selection call KeepPrimarySelectionText
 * first, so the offered selection keeps the text it had. The vertical scroll value counts lines
 * and the horizontal one counts pixels.
 */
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
// The caret is a bar this many pixels wide; the same width is added to the content width, so a
// caret after the widest line's end can still be scrolled into view.
constexpr qreal kCaretWidth = 1;
// Input methods see this much of the caret's line on either side.
constexpr std::size_t kSurrounding = 1024;
// How often a drag-select held outside the view scrolls it.
constexpr int kAutoScrollMs = 50;

// Both types hold UTF-16 code units, so the units are reused as they are, with no transcoding; the
// size counts code units.
QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Builds the std::u16string from the QString's UTF-16 code units, taking its size in code units.
std::u16string FromQ(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Qt scroll bars and input-method positions take int, so larger counts are capped, e.g.
// 3,000,000,000 lines become INT_MAX.
int ClampToInt(std::size_t value) {
  return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

// Empty text types nothing. Control characters below U+0020 and DEL are refused, so a key whose
// text is a control character (Return, Tab, Backspace) is left to its own handler instead of being
// inserted.
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

using ::win::text_view::Erase;
using ::win::text_view::Move;
using ::win::text_view::ViewEdit;

// Pairs a Qt standard key that moves the caret with the one that extends the selection by the same
// step, and the core move that both perform.
struct KeyMove {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  Move what;
};

// Left and Right as the keys' own sides: the core turns them back in a right-to-left line, as
// the toolkit's plain-text box does.
constexpr KeyMove kKeyMoves[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Right},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Left},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::WordRight},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::WordLeft},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::DocumentStart},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::DocumentEnd},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
};

// Standard edit keys the view claims in ShortcutOverride, so that window shortcuts bound to the
// same keys do not fire while the view has focus.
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
  // Exactly Ctrl+Y counts; Ctrl+Shift+Y does not, since the modifiers must equal Control alone.
  return event->matches(QKeySequence::Redo) ||
         (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier);
}

// Return or the keypad's Enter, with or without Shift; with Ctrl or Alt held the key is left to
// shortcuts.
bool IsEnter(const QKeyEvent* event) {
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Decides whether a key press inserts its text rather than acting as a command.
bool TypesText(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // AltGr arrives as Ctrl+Alt on some systems and types text there; Ctrl or Alt alone makes a
  // command key (Alt with a letter is the window's access key), and so does Meta.
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  // ctrl != alt is true when exactly one of the two is held: Ctrl alone or Alt alone is a command,
  // while Ctrl+Alt (AltGr) and neither are not, unless Meta is held.
  const bool command = ctrl != alt || (mods & Qt::MetaModifier);
  return !command && IsTypedText(event->text());
}

}  // namespace

// core_ is handed shaper_, so shaper_ must already be built from the widget's font when core_ is
// constructed.
TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), shaper_(font()), core_(shaper_) {
  RegisterTextViewAccessibility();
  // The view takes focus both from Tab and from clicks.
  setFocusPolicy(Qt::StrongFocus);
  // SetReadOnly switches this off again for a read-only view, so no composition can start there.
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setAcceptDrops(true);
  // The vertical value is a line index, so one step scrolls exactly one line.
  verticalScrollBar()->setSingleStep(1);
  // While the view is hidden this returns at once; showEvent runs it again.
  UpdateScrollBars();
}

TextView::~TextView() = default;

// Replaces the whole document: the old text is announced as removed from offset 0 and the new one
// as inserted there, and the view scrolls back to the top-left.
void TextView::Load(text::TextBuffer buffer) {
  // The offered primary selection still reads the old buffer, so it is frozen before the buffer
  // goes.
  KeepPrimarySelectionText();
  const TextChangeNote note(Buffer());
  // Taken before the load, since afterwards Buffer() is the new text.
  const std::size_t removed = Buffer().Length();
  core_.Load(std::move(buffer));
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  note.Announce(this, 0, removed, Buffer().Length());
  Changed();
  SelectionMoved(true);
}

void TextView::SetText(std::u16string_view text) { Load(text::TextBuffer(text)); }

text::Range TextView::Selection() const { return core_.Selection(); }

std::u16string TextView::SelectedText() const { return core_.SelectedText(); }

QString TextView::PreEdit() const { return ToQ(core_.PreEditState().text); }

// A collapsed selection would leave the offered primary selection reading nothing, so it keeps its
// current text first.
void TextView::Select(std::size_t anchor, std::size_t caret) {
  if (anchor == caret) KeepPrimarySelectionText();
  core_.Select(anchor, caret);
  SelectionMoved(true);
}

// Moves the selection without repainting, scrolling or notifying; callers follow with Changed and
// SelectionMoved themselves.
void TextView::SetSelectionQuietly(std::size_t anchor, std::size_t caret) {
  if (anchor == caret) KeepPrimarySelectionText();
  core_.Place(anchor, caret);
}

// With Extend::Yes the anchor stays and only the caret moves; otherwise the selection collapses at
// `to`.
void TextView::MoveCaret(std::size_t to, Extend extend) {
  Select(extend == Extend::Yes ? Anchor() : to, to);
}

// The caret lands after the inserted text: replacing [5, 8) with "ab" places [5, 7), so the caret
// goes to 7.
void TextView::ReplaceSelection(std::u16string_view text, text::EditKind kind) {
  const text::Range placed = Edit(Selection(), text, kind);
  SetSelectionQuietly(placed.End(), placed.End());
  Changed();
  SelectionMoved(true);
}

// Returns the range the new text occupies once inserted; an out-of-bounds range is first clamped
// into the text by WithinText.
text::Range TextView::Edit(text::Range range, std::u16string_view text, text::EditKind kind) {
  KeepPrimarySelectionText();
  range = ::win::text_view::WithinText(Buffer(), range);
  const TextChangeNote note(Buffer());
  const std::size_t lengthBefore = Buffer().Length();
  const ViewEdit edit = core_.Edit(range, text, kind);
  if (!edit.withinLine) {
    // Long lines may have gone: the scroll range is measured again from the lines shown.
    core_.ForgetWidths();
  }
  // The removed length follows from the lengths: 100 units before, 3 replaced by 2, gives 99
  // after, so 100 + 2 - 99 = 3 removed.
  note.Announce(this, edit.placed.start, lengthBefore + edit.placed.length - Buffer().Length(),
                edit.placed.length);
  return edit.placed;
}

// With nothing to undo it returns false and touches nothing; otherwise the note announces whatever
// the undone step changed.
bool TextView::Undo() {
  if (!Buffer().CanUndo()) return false;
  KeepPrimarySelectionText();
  const TextChangeNote note(Buffer());
  core_.Undo();
  note.AnnounceStep(this);
  AfterUndo();
  return true;
}

bool TextView::Redo() {
  if (!Buffer().CanRedo()) return false;
  KeepPrimarySelectionText();
  const TextChangeNote note(Buffer());
  core_.Redo();
  note.AnnounceStep(this);
  AfterUndo();
  return true;
}

// An undo or redo may span any number of lines, so cached widths are always dropped, unlike Edit,
// which keeps them for changes within one line.
void TextView::AfterUndo() {
  core_.ForgetWidths();
  Changed();
  SelectionMoved(true);
}

// Does nothing when the user may not edit or nothing is selected; an owner's cut handler then
// replaces both the copy and the deletion.
void TextView::Cut() {
  if (!core_.UserMayEdit() || Selection().length == 0) return;
  if (handlers_.cut) {
    handlers_.cut();
    return;
  }
  // The built-in Cut copies by itself, whatever copy the owner gave.
  CopyToClipboard();
  ReplaceSelection(u"", text::EditKind::Command);
}

// Copy is allowed in a read-only view; an owner's handler takes the place of the built-in copy.
void TextView::Copy() {
  if (handlers_.copy) {
    handlers_.copy();
    return;
  }
  CopyToClipboard();
}

// The clipboard gets a snapshot of the buffer plus the range, and ClipboardText yields the text
// from it when asked; QClipboard takes ownership of the mime data.
void TextView::CopyToClipboard() {
  if (Selection().length == 0) return;
  const TextPart part{Buffer().Snapshot(), Selection()};
  QGuiApplication::clipboard()->setMimeData(new ClipboardText([part] { return part; }));
}

// An empty clipboard leaves the selection in place instead of deleting it.
void TextView::Paste() {
  if (!core_.UserMayEdit()) return;
  if (handlers_.paste) {
    handlers_.paste();
    return;
  }
  const QString pasted = QGuiApplication::clipboard()->text();
  if (!pasted.isEmpty()) ReplaceSelection(FromQ(pasted), text::EditKind::Paste);
}

// The accessibility event's state is a mask of what changed, so both readOnly and editable are
// flagged whatever the new value.
void TextView::SetReadOnly(bool readOnly) {
  core_.SetReadOnly(readOnly);
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

std::u16string_view TextView::LineBreak() { return core_.LineBreak(); }

// Called after the text changes: the scroll ranges may differ and the whole viewport is repainted.
void TextView::Changed() {
  UpdateScrollBars();
  viewport()->update();
}

// `announce` is false for pre-edit updates that commit nothing, so assistive tools hear no caret
// move then.
void TextView::SelectionMoved(bool announce) {
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  // Input methods re-query only while this view has focus; an unfocused view is not theirs.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
  if (announce) NotifyCaretMoved(this);
  // Comes last, once the selection is final, so the offer covers the selection as it now stands.
  OfferPrimarySelection();
}

// Rounded up to whole pixels so that every line top falls on a pixel: a spacing of 17.3 gives 18.
qreal TextView::LineHeight() const { return std::ceil(QFontMetricsF(font()).lineSpacing()); }

// At least one line, even in a viewport shorter than a line: 200 pixels high with 18-pixel lines
// gives floor(192 / 18) = 10.
int TextView::VisibleLines() const {
  const qreal height = viewport()->height() - 2 * kMargin;
  return std::max(1, static_cast<int>(std::floor(height / LineHeight())));
}

std::size_t TextView::FirstVisibleLine() const {
  return static_cast<std::size_t>(verticalScrollBar()->value());
}

// x moves left by the horizontal scroll in pixels; y stays at the margin because vertical
// scrolling is done by whole lines in FirstVisibleLine.
QPointF TextView::TextOrigin() const { return {kMargin - horizontalScrollBar()->value(), kMargin}; }

// Negative for lines above the first visible one.
qreal TextView::LineTop(std::size_t line) const {
  const qreal lines = static_cast<qreal>(line) - static_cast<qreal>(FirstVisibleLine());
  return TextOrigin().y() + lines * LineHeight();
}

// With 18-pixel lines, y = 40 gives floor(36 / 18) = 2 rows below the first visible line; points
// above or below the text are clamped to the first or last line.
std::size_t TextView::LineAtY(qreal y) const {
  const qreal rows = std::floor((y - kMargin) / LineHeight());
  const qreal line = static_cast<qreal>(FirstVisibleLine()) + rows;
  const qreal last = static_cast<qreal>(Buffer().LineCount() - 1);
  return static_cast<std::size_t>(std::clamp(line, 0.0, last));
}

// The core gives the caret's x within its line; the rect is one line high, in viewport
// coordinates.
QRectF TextView::CaretRect() const {
  const std::size_t line = Buffer().Position(Caret()).line;
  const qreal x = core_.CaretX().x;
  return {TextOrigin().x() + x, LineTop(line), kCaretWidth, LineHeight()};
}

// The offset is snapped to a stop first. At a line's end the box is a space wide, just past the
// last stretch; elsewhere it is the extent of the cluster inside the stretch that holds it, found
// from the column relative to the stretch's start.
QRectF TextView::CharacterRect(std::size_t offset) const {
  offset = core_.Snap(offset);
  const text::LineColumn at = Buffer().Position(offset);
  const ::win::text_view::PlacedStretch stretch =
      core_.Layouts().StretchAt(Buffer(), at.line, at.column);
  qreal left = 0;
  qreal right = 0;
  if (offset >= Buffer().LineEnd(at.line)) {
    left = stretch.x + stretch.layout->Width();
    right = left + QFontMetricsF(font()).horizontalAdvance(u' ');
  } else {
    const auto [from, to] =
        static_cast<const QtLineLayout*>(stretch.layout)->ClusterExtent(at.column - stretch.column);
    left = stretch.x + from;
    right = stretch.x + to;
  }
  return {TextOrigin().x() + left, LineTop(at.line), right - left, LineHeight()};
}

// Picks the line from y, then the offset within it from x measured from the text's origin.
std::size_t TextView::OffsetAt(QPointF point) const {
  return core_.OffsetAt(LineAtY(point.y()), point.x() - TextOrigin().x());
}

// Line widths are learned while painting, as stretches are laid out, so the horizontal range grows
// as wider lines come into view.
void TextView::NoteWidth(qreal width) {
  if (core_.NoteWidth(width)) UpdateScrollBars();
}

void TextView::UpdateScrollBars() {
  // A hidden view has no size to fit yet, and measuring its font while the program builds its
  // first window would wait for the font lookups made beside it: it is done when shown.
  if (!isVisible()) return;
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  vertical->setPageStep(visible);
  // The range stops with the last line at the bottom: 100 lines with 10 visible give 0..90.
  vertical->setRange(0, std::max(0, ClampToInt(Buffer().LineCount()) - visible));
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  horizontal->setPageStep(std::max(1, width));
  // One arrow step scrolls about two average characters.
  horizontal->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
  // Widest line plus both margins plus the caret: a 500-pixel line gives 509, so a 400-pixel
  // viewport scrolls 0..109.
  const qreal content = core_.Widest() + 2 * kMargin + kCaretWidth;
  horizontal->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - width));
}

// While hidden the request is remembered in caretToShow_ and carried out by showEvent, when sizes
// are known.
void TextView::EnsureCaretVisible() {
  if (!isVisible()) {
    caretToShow_ = true;
    return;
  }
  caretToShow_ = false;
  const ::win::text_view::ViewSize size{static_cast<std::size_t>(VisibleLines()),
                                        viewport()->width() - 2 * kMargin - kCaretWidth};
  const ::win::text_view::ScrollPlace now{FirstVisibleLine(),
                                          static_cast<double>(horizontalScrollBar()->value())};
  const ::win::text_view::ScrollPlace to = core_.ScrollToCaret(now, size);
  // QScrollBar::setValue clamps to the current range, so the range is renewed before the new
  // values are set.
  UpdateScrollBars();
  verticalScrollBar()->setValue(ClampToInt(to.firstLine));
  horizontalScrollBar()->setValue(static_cast<int>(to.left));
}

// Shows the caret at once when focused. Each tick toggles it, so the timer runs at half the flash
// time: 1000 ms gives a tick every 500 ms. A flash time of 0 or less means a steady caret.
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

// The view runs the auto-scroll and blink timers on itself and tells them apart by id; other
// timers go to the base class.
void TextView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == autoScroll_.timerId()) {
    AutoScrollTick();
    return;
  }
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caretShown_ = !caretShown_;
  // Only the caret's rect is repainted, grown by a pixel on each side so that rounding its
  // fractional position leaves no trace.
  viewport()->update(CaretRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

// While the pointer is held outside the text area, each tick scrolls by AutoScrollFor's step and
// extends the selection toward the pointer; the timer stops once there is no step or the
// drag-select has ended.
void TextView::AutoScrollTick() {
  const QRectF text = QRectF(viewport()->rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const ::win::text_view::AutoScroll step =
      ::win::text_view::AutoScrollFor(dragAt_.x() - text.left(), dragAt_.y() - text.top(),
                                      text.width(), text.height(), LineHeight());
  if (!step.Any() || !core_.Dragging()) {
    autoScroll_.stop();
    return;
  }
  verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(step.lines));
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + static_cast<int>(step.x));
  // y may sit one pixel outside the text area, so LineAtY gives a line beyond the edge (floor(-1 /
  // height) = -1 row at the top), letting the selection reach past what is shown.
  const QPointF inside(std::clamp(dragAt_.x(), text.left(), text.right()),
                       std::clamp(dragAt_.y(), text.top() - 1, text.bottom() + 1));
  core_.DragTo(OffsetAt(inside));
  SelectionMoved(true);
}

// Gaining focus shows the caret and starts its blink; losing it hides the caret and stops the
// timer.
void TextView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

void TextView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
}

// Every layout and width was measured in the old font, so all are dropped and shaping uses the new
// one.
void TextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    shaper_.SetFont(font());
    core_.Layouts().ForgetAll();
    core_.ForgetWidths();
    UpdateScrollBars();
    viewport()->update();
  }
}

// Carries out scroll-bar sizing and caret scrolling that were put off while the view was hidden.
void TextView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  UpdateScrollBars();
  if (caretToShow_) EnsureCaretVisible();
}

void TextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// The text's origin is derived from the scroll values, so the whole viewport is repainted rather
// than shifted; the input method learns the caret rect has moved.
void TextView::scrollContentsBy(int, int) {
  viewport()->update();
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// Paints only lines that meet the dirty rect, from the first visible line down to the first whose
// top is below it. The caret and the drop caret are drawn after the text, over it.
void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRectF area = event->rect();
  const qreal height = LineHeight();
  const std::size_t lines = Buffer().LineCount();
  for (std::size_t line = FirstVisibleLine(); line < lines; ++line) {
    const qreal top = LineTop(line);
    if (top >= area.bottom() + 1) break;
    if (top + height <= area.top()) continue;
    PaintLine(painter, line, top, area);
  }
  if (CaretShown()) painter.fillRect(CaretRect(), palette().color(QPalette::Text));
  if (dropCaret_) {
    const std::size_t line = Buffer().Position(*dropCaret_).line;
    const qreal x = TextOrigin().x() + core_.XOf(*dropCaret_).x;
    painter.fillRect(QRectF(x, LineTop(line), kCaretWidth, LineHeight()),
                     palette().color(QPalette::Text));
  }
}

// Only the stretches of the line that overlap the dirty rect's x range, in line coordinates, are
// laid out and drawn; their width feeds the horizontal scroll range.
void TextView::PaintLine(QPainter& painter, std::size_t line, qreal top, const QRectF& area) {
  const QFontMetricsF metrics(font());
  const qreal height = LineHeight();
  const qreal originX = TextOrigin().x();
  const std::size_t lineStart = Buffer().LineStart(line);
  const std::size_t lineEnd = Buffer().LineEnd(line);
  const std::vector<::win::text_view::PlacedStretch> shown =
      core_.Layouts().Visible(Buffer(), line, area.left() - originX, area.right() + 1 - originX);
  if (!shown.empty()) NoteWidth(shown.back().x + shown.back().layout->Width());

  // An unfocused view draws with the inactive colour group, so its selection looks dimmed as the
  // toolkit's own widgets do.
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QtLineLayout::Colours colours{palette().color(group, QPalette::Text),
                                      palette().color(group, QPalette::PlaceholderText),
                                      palette().color(group, QPalette::Highlight),
                                      palette().color(group, QPalette::HighlightedText)};
  // While an input method composes, its pre-edit stands in for the selection it will replace.
  text::Range selection = Selection();
  if (core_.PreEditState().Active()) selection.length = 0;
  for (const ::win::text_view::PlacedStretch& stretch : shown) {
    const std::size_t from = lineStart + stretch.column;
    const std::size_t to = from + stretch.length;
    // The selection is clipped to the stretch and made local to it: selection [10, 30) on a line
    // starting at 0, stretch at columns 20..40, gives [0, 10).
    const std::size_t selectFrom = std::clamp(selection.start, from, to) - from;
    const std::size_t selectTo = std::clamp(selection.End(), from, to) - from;
    static_cast<const QtLineLayout*>(stretch.layout)
        ->Draw(painter, QPointF(originX + stretch.x, top), metrics.ascent(), height, selectFrom,
               selectTo, colours);
  }
  // A selected line break shows as a space's width past the line's end.
  if (selection.length > 0 && selection.start <= lineEnd && selection.End() > lineEnd &&
      !shown.empty()) {
    const qreal end = originX + shown.back().x + shown.back().layout->Width();
    painter.fillRect(QRectF(end, top, metrics.horizontalAdvance(u' '), height), colours.highlight);
  }
}

// Tab is taken at KeyPress, before the base class would move the focus with it; with any modifier
// other than the keypad one, or in a read-only view, Tab still moves focus. ShortcutOverride is
// accepted for every key the view handles, so window shortcuts on those keys do not fire while it
// has focus.
bool TextView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier);
    if (event->type() == QEvent::KeyPress && tab && core_.UserMayEdit()) {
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

// Unhandled keys are ignored so that they go on to the parent widget.
void TextView::keyPressEvent(QKeyEvent* event) {
  if (HandleMoveKey(event) || HandleEditKey(event)) {
    event->accept();
    return;
  }
  event->ignore();
}

// Uses the first table entry whose move or select key matches. Page Up and Page Down also scroll
// the view by a page before the core moves the caret.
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
  const auto page = static_cast<std::size_t>(VisibleLines());
  if (found->what == Move::PageDown || found->what == Move::PageUp) {
    const int by = found->what == Move::PageDown ? ClampToInt(page) : -ClampToInt(page);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
  }
  // Freezes the primary selection when the move collapses the selection, or when extending lands
  // the caret on the anchor and so empties it.
  if (extend == Extend::No || core_.Target(found->what, extend, page) == Anchor())
    KeepPrimarySelectionText();
  core_.Apply(found->what, extend, page);
  SelectionMoved(true);
  return true;
}

// Copy and Select All work in a read-only view; every other edit key needs editing. Matching keys
// are consumed even when they change nothing, such as Undo with nothing to undo.
bool TextView::HandleEditKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return true;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    Select(0, Buffer().Length());
    return true;
  }
  if (!core_.UserMayEdit()) return false;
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
  // The core gives the range to erase; an empty range (Backspace at the start) changes nothing but
  // still consumes the key. Otherwise the range is selected and then replaced as one Deletion
  // edit.
  const auto erase = [&](Erase what) {
    const text::Range range = core_.EraseRange(what);
    if (range.length > 0) {
      SetSelectionQuietly(range.start, range.End());
      ReplaceSelection(u"", text::EditKind::Deletion);
    }
    return true;
  };
  if (event->matches(QKeySequence::DeleteEndOfWord)) return erase(Erase::ToWordEnd);
  if (event->matches(QKeySequence::DeleteStartOfWord)) return erase(Erase::ToWordStart);
  // Delete removes a whole cluster, while Backspace removes only the code point before the caret.
  if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete)
    return erase(Erase::NextCluster);
  if (event->key() == Qt::Key_Backspace) return erase(Erase::PreviousCodePoint);
  // Enter inserts the document's own line break.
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

// The core supplies the items; each action runs its command directly. The shortcuts are only shown
// in the menu, since the keys themselves go through keyPressEvent.
void TextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  using ::win::text_view::Command;
  const auto shortcut = [](Command command) {
    switch (command) {
      case Command::Undo:
        return QKeySequence::Undo;
      case Command::Redo:
        return QKeySequence::Redo;
      case Command::Cut:
        return QKeySequence::Cut;
      case Command::Copy:
        return QKeySequence::Copy;
      case Command::Paste:
        return QKeySequence::Paste;
      case Command::Delete:
        return QKeySequence::Delete;
      case Command::SelectAll:
        return QKeySequence::SelectAll;
    }
    // Reached only by a value outside the enum's named cases.
    return QKeySequence::UnknownKey;
  };
  for (const ::win::text_view::MenuItem& item : core_.Menu()) {
    if (item.separatorBefore) menu.addSeparator();
    const Command command = item.command;
    QAction* action = menu.addAction(ToQ(item.label), this, [this, command] {
      switch (command) {
        case Command::Undo:
          Undo();
          break;
        case Command::Redo:
          Redo();
          break;
        case Command::Cut:
          Cut();
          break;
        case Command::Copy:
          Copy();
          break;
        case Command::Paste:
          Paste();
          break;
        case Command::Delete:
          // Delete in the menu removes the selection as a Command edit, and only in an editable
          // view.
          if (core_.UserMayEdit()) ReplaceSelection(u"", text::EditKind::Command);
          break;
        case Command::SelectAll:
          Select(0, Buffer().Length());
          break;
      }
    });
    action->setShortcut(shortcut(command));
    action->setEnabled(item.enabled);
  }
  // exec blocks until the menu closes; the actions run from within it.
  menu.exec(event->globalPos());
}

// Asks the input method to commit its composition itself. If it is still composing afterwards, the
// view inserts the pre-edit text as typed text and resets the input method.
void TextView::CommitPreEdit() {
  if (!core_.PreEditState().Active()) return;
  // The input method commits what it composed, where it was composed, before the caret
  // moves; one that does not answer at once loses its composition to the text as shown.
  QGuiApplication::inputMethod()->commit();
  if (!core_.PreEditState().Active()) return;
  const std::u16string text = core_.PreEditState().text;
  // The pre-edit and its formats are cleared before the insertion, so the text is not shown both
  // as pre-edit and as inserted text.
  core_.SetPreEdit({});
  shaper_.SetPreEditFormats({});
  if (core_.UserMayEdit()) ReplaceSelection(text, text::EditKind::Typing);
  QGuiApplication::inputMethod()->reset();
}

// A middle click pastes the primary selection where the platform has one. A left press soon after
// a double click selects with count 3. A press inside the selection without Shift may start a
// drag, settled on move or release. Otherwise the core places or extends the selection.
void TextView::mousePressEvent(QMouseEvent* event) {
  CommitPreEdit();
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
  // tripleClick_ is started by a double click, so a press within the double-click interval after
  // it counts as a third click.
  const bool again =
      tripleClick_.isValid() &&
      tripleClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
  tripleClick_.invalidate();
  if (again) {
    dragFrom_.reset();
    core_.Press(at, 3, Extend::No);
    SelectionMoved(true);
    return;
  }
  if (!(event->modifiers() & Qt::ShiftModifier) && at > selection.start && at < selection.End()) {
    dragFrom_ = event->position();
    return;
  }
  const Extend extend = event->modifiers() & Qt::ShiftModifier ? Extend::Yes : Extend::No;
  // What was selected stays the primary selection once the click ends it, as in X11 programs.
  if (extend == Extend::No || at == Anchor()) KeepPrimarySelectionText();
  core_.Press(at, 1, extend);
  SelectionMoved(true);
}

// A press inside the selection becomes a drag once the pointer has moved startDragDistance
// (Manhattan). Otherwise a held drag-select follows the pointer, starting the auto-scroll timer
// when the pointer leaves the text area and stopping it when the pointer comes back.
void TextView::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    if ((event->position() - *dragFrom_).manhattanLength() >= distance) {
      dragFrom_.reset();
      StartDrag();
    }
    return;
  }
  if (!core_.Dragging() || !(event->buttons() & Qt::LeftButton)) return;
  dragAt_ = event->position();
  core_.DragTo(OffsetAt(event->position()));
  SelectionMoved(true);
  const bool outside = !QRectF(viewport()->rect())
                            .adjusted(kMargin, kMargin, -kMargin, -kMargin)
                            .contains(event->position());
  if (outside && !autoScroll_.isActive()) {
    autoScroll_.start(kAutoScrollMs, this);
  } else if (!outside) {
    autoScroll_.stop();
  }
}

// Ends any drag-select and its auto-scroll.
void TextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  core_.Release();
  autoScroll_.stop();
  if (dragFrom_) {
    // A click inside the selection that never became a drag places the caret, as any click.
    const QPointF at = *dragFrom_;
    dragFrom_.reset();
    MoveCaret(OffsetAt(at), Extend::No);
  }
}

// Count 2 makes the core select by word; the timer lets a quick next press count as the third
// click.
void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CommitPreEdit();
  dragFrom_.reset();
  core_.Press(OffsetAt(event->position()), 2, Extend::No);
  tripleClick_.start();
  SelectionMoved(true);
}

// Ignored in a read-only view. Committed text replaces the selection, or, when the event gives a
// replacement, a range relative to the caret: caret 50, start -3, length 3 gives [47, 50). A start
// before offset 0 is clamped to 0. The new pre-edit then replaces the old one.
void TextView::inputMethodEvent(QInputMethodEvent* event) {
  if (!core_.UserMayEdit()) {
    event->ignore();
    return;
  }
  const QString commit = event->commitString();
  if (!commit.isEmpty() || event->replacementLength() > 0) {
    text::Range range = Selection();
    if (event->replacementLength() > 0 || event->replacementStart() != 0) {
      const auto from = static_cast<long long>(Caret()) + event->replacementStart();
      range.start = static_cast<std::size_t>(std::max(0LL, from));
      range.length = static_cast<std::size_t>(event->replacementLength());
    }
    core_.SetPreEdit({});
    const text::Range placed = Edit(range, FromQ(commit), text::EditKind::Typing);
    SetSelectionQuietly(placed.End(), placed.End());
    Changed();
  }
  ::win::text_view::PreEdit preEdit;
  preEdit.text = FromQ(event->preeditString());
  // The pre-edit cursor defaults to the end of the pre-edit and is clamped into it when the input
  // method places it; a zero length hides it.
  preEdit.cursor = preEdit.text.size();
  QList<QTextLayout::FormatRange> formats;
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) {
      preEdit.cursor = static_cast<std::size_t>(
          std::clamp(attribute.start, 0, static_cast<int>(preEdit.text.size())));
      preEdit.cursorVisible = attribute.length != 0;
    } else if (attribute.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
      // Only valid formats that cover at least one unit are kept.
      if (format.isValid() && attribute.length > 0)
        formats.push_back({attribute.start, attribute.length, format});
    }
  }
  shaper_.SetPreEditFormats(std::move(formats));
  core_.SetPreEdit(std::move(preEdit));
  // The caret is announced only when text was committed, not for each change in the composition.
  SelectionMoved(!commit.isEmpty());
  event->accept();
}

// The input method sees only the caret's line, at most kSurrounding units on each side, with both
// ends snapped to stops. Positions are relative to that window: caret 5000 on a line spanning
// 0..9000 gives roughly [3976, 6024) and a caret position of about 1024.
QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const text::TextBuffer& buffer = Buffer();
  const std::size_t caret = Caret();
  const std::size_t anchor = Anchor();
  using ::win::text_view::SnapToStop;
  const bool readOnly = !core_.UserMayEdit();
  const std::size_t line = buffer.Position(caret).line;
  const std::size_t from = SnapToStop(
      buffer, std::max(buffer.LineStart(line), caret > kSurrounding ? caret - kSurrounding : 0));
  const std::size_t to = SnapToStop(buffer, std::min(buffer.LineEnd(line), caret + kSurrounding));
  const auto local = [&](std::size_t offset) {
    return ClampToInt(std::clamp(offset, from, to) - from);
  };
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly;
    case Qt::ImReadOnly:
      return readOnly;
    case Qt::ImCursorRectangle:
      // CaretRect is in viewport coordinates; adding the viewport's position gives widget
      // coordinates.
      return CaretRect().translated(viewport()->pos()).toAlignedRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      return local(caret);
    case Qt::ImAnchorPosition:
      return local(anchor);
    case Qt::ImSurroundingText:
      return ToQ(buffer.Text({from, to - from}));
    case Qt::ImCurrentSelection:
      return ToQ(SelectedText());
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
      // A null QVariant: the view sets no length limit.
      return QVariant();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// An empty primary selection pastes nothing and leaves the caret where it is; otherwise the text
// goes in at the clicked offset as a Paste edit.
void TextView::PasteSelectionAt(QPointF point) {
  if (!core_.UserMayEdit()) return;
  // Read before the caret moves: moving it may end the very selection being pasted.
  const QString pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
  if (pasted.isEmpty()) return;
  MoveCaret(OffsetAt(point), Extend::No);
  ReplaceSelection(FromQ(pasted), text::EditKind::Paste);
}

// Offers nothing for an empty selection or where the platform has no primary selection. A live
// offer still owned by the clipboard already follows the view; otherwise a new one reads the view
// lazily and the clipboard takes it.
void TextView::OfferPrimarySelection() {
  if (Selection().length == 0) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard->supportsSelection()) return;
  // Still ours and still reading the view: it follows the selection by itself.
  if (primary_ && clipboard->ownsSelection()) return;
  auto* offered =
      new PrimarySelection(this, [this] { return TextPart{Buffer().Snapshot(), Selection()}; });
  primary_ = offered;
  clipboard->setMimeData(offered, QClipboard::Selection);
}

// The offer keeps the text selected now, and is forgotten so that the next selection makes a fresh
// offer.
void TextView::KeepPrimarySelectionText() {
  if (!primary_) return;
  primary_->Freeze();
  primary_ = nullptr;
}

// The drag carries the selected text; a read-only view allows only copying. An installed
// dragRunner_ runs the drag in place of QDrag. dragged_ marks a drag from this view, and dropEvent
// sets droppedHere_ when the drop lands here.
void TextView::StartDrag() {
  const text::Range carried = Selection();
  auto data = std::make_unique<QMimeData>();
  data->setText(ToQ(Buffer().Text(carried)));
  const bool readOnly = !core_.UserMayEdit();
  const Qt::DropActions allowed = readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  const QPointer<TextView> alive(this);
  dragged_ = carried;
  droppedHere_ = false;
  Qt::DropAction done = Qt::IgnoreAction;
  if (dragRunner_) {
    done = dragRunner_(std::move(data), allowed);
  } else {
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    done = drag->exec(allowed, readOnly ? Qt::CopyAction : Qt::MoveAction);
  }
  // The drag's exec blocks and runs events, during which the view may be destroyed; `alive` then
  // turns null and nothing more is touched.
  if (!alive) return;
  const bool here = droppedHere_;
  dragged_.reset();
  if (done != Qt::MoveAction || here || readOnly) return;
  // Moved somewhere else: the text leaves this view, as one undo step of its own.
  core_.EndTypingRun();
  const text::Range placed = Edit(carried, u"", text::EditKind::Command);
  SetSelectionQuietly(placed.start, placed.start);
  Changed();
  SelectionMoved(true);
}

// A drop needs an editable view and mime data with text.
bool TextView::AcceptsDrop(const QMimeData* data) const {
  return core_.UserMayEdit() && data && data->hasText();
}

// A drag from this view moves its text unless Ctrl is held or moving is not allowed. From
// elsewhere the proposed copy or move wins when possible, then copy, then move, otherwise the drop
// is ignored.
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

// Entering is handled like a move, so the drop caret appears at once.
void TextView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

// An acceptable drag shows a drop caret under the pointer; an unacceptable one clears it and is
// ignored.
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

// A move within this view removes the source and inserts at the drop point as one undo step; any
// other drop inserts the text as a Paste edit. The dropped text ends up selected.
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
  core_.EndTypingRun();
  text::Range placed;
  if (dragged_ && action == Qt::MoveAction) {
    droppedHere_ = true;
    const text::Range from = *dragged_;
    // A drop on the source or at either of its edges is accepted as a move with nothing changed,
    // and since droppedHere_ is set, StartDrag removes nothing either.
    if (at >= from.start && at <= from.End()) {
      // Dropped onto itself: nothing moves.
      event->setDropAction(Qt::MoveAction);
      event->accept();
      return;
    }
    // The source goes first, so that undoing the move selects the text where it came back.
    if (at > from.End()) at -= from.length;
    core_.MutableBuffer().BeginStep();
    Edit(from, u"", text::EditKind::Command);
    placed = Edit({at, 0}, dropped, text::EditKind::Command);
    core_.MutableBuffer().EndStep();
  } else {
    // A copy within this view also sets droppedHere_, so StartDrag leaves the source text alone.
    droppedHere_ = dragged_.has_value();
    placed = Edit({at, 0}, dropped, text::EditKind::Paste);
  }
  SetSelectionQuietly(placed.start, placed.End());
  Changed();
  SelectionMoved(true);
  event->setDropAction(action);
  event->accept();
}

}  // namespace win::qt::text_view
