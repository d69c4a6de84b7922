/*
 * Implements a Win32 window class for an editable text view: it wraps the engine core (core_) and
 * a font shaper, and turns window messages into edits, caret moves, scrolling, clipboard commands,
 * an inline input-method composition, balloon tips and the edit-control messages other code sends.
 * Proc finds the TextView through GWLP_USERDATA, which Attach sets and WM_NCDESTROY or the
 * destructor clears, and hands every other message to OnMessage. Edits pass through
 * ReplaceSelection or Erase into AfterEdit, which refreshes the bars, clamps the scroll place,
 * repaints, scrolls the caret into view and sends EN_CHANGE. Caret moves end in SelectionMoved or
 * PlaceCaret, which tell the accessibility object and move the system caret only while focused.
 */
#include "text_view.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>

#include "app_state.h"
#include "text_view_accessibility.h"
#include "text_view_units.h"
#include "window/clipboard.h"
#include "window/platform_error.h"

namespace win::win32 {

namespace {

using text_view::Extend;
using text_view_units::ClampToInt;
using text_view_units::kCaretWidth;
using text_view_units::kMarginX;
using text_view_units::kMarginY;
using text_view::Move;

// How long a balloon tip stays when nothing else closes it, in milliseconds.
constexpr UINT kBalloonTimeout = 10'000;
// Timer identifiers: WM_TIMER tells the balloon's timeout from the drag's auto-scroll tick by
// these.
constexpr UINT_PTR kBalloonTimer = 1;
// While a drag is held outside the view, it scrolls at this pace, in milliseconds.
constexpr UINT kAutoScrollEvery = 50;
constexpr UINT_PTR kAutoScrollTimer = 2;

// GetKeyState sets the high bit of its SHORT, making it negative, while the key is held.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

// Mouse coordinates are signed 16-bit values packed into LPARAM; casting through short keeps the
// negative positions left of or above the client area that a captured drag reports.
POINT PointFromMessage(LPARAM at) { return {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))}; }

}  // namespace

// Returns the view only for windows of this class, so the GWLP_USERDATA of another window is never
// taken for a TextView; it is null before Attach and after WM_NCDESTROY.
TextView* TextViewOf(::HWND hwnd) {
  if (!hwnd) return nullptr;
  wchar_t name[32] = {};
  // A class name longer than the buffer is cut short and then fails the comparison.
  if (!::GetClassNameW(hwnd, name, 32) || std::wstring_view(name) != kTextViewClass) return nullptr;
  return reinterpret_cast<TextView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

TextView::TextView(App& app) : app_(app) {}

TextView::~TextView() {
  // Clears the window's pointer so that messages after destruction reach only DefWindowProcW
  // through Proc.
  if (hwnd_) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (balloon_) ::DestroyWindow(balloon_);
}

void TextView::Register(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A class already registered under this name for the instance is kept and reused.
  if (::GetClassInfoExW(instance, kTextViewClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  // CS_DBLCLKS makes the window receive WM_LBUTTONDBLCLK, which OnPress treats as the second
  // click.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
  windowClass.lpszClassName = kTextViewClass;
  // Failure is thrown with the system error code from GetLastError.
  if (!::RegisterClassExW(&windowClass)) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "RegisterClassExW");
  }
}

// Until the pointer is stored, Proc passes every message to DefWindowProcW. The font, the
// read-only state taken from ES_READONLY and the scroll bars are then set from the window as
// created.
void TextView::Attach(::HWND hwnd) {
  hwnd_ = hwnd;
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  core_.SetReadOnly((::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0);
  UpdateScrollBars();
}

LRESULT CALLBACK TextView::Proc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<TextView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!view) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  // On the window's last message the view lets go of it: the pointer, the accessibility object and
  // both handles are cleared, so the methods that test hwnd_ stop touching a destroyed window.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    view->accessibility_.reset();
    view->hwnd_ = nullptr;
    view->balloon_ = nullptr;  // a child popup of ours: already gone
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return view->OnMessage(message, wParam, lParam);
}


// ---- geometry -----------------------------------------------------------------------------

void TextView::SetFont(HFONT font) {
  // A new font makes every cached layout and measured width stale, so both are dropped.
  shaper_.SetFont(font);
  core_.Layouts().ForgetAll();
  core_.ForgetWidths();
  // The caret is recreated at the new line height only while focused; otherwise WM_SETFOCUS
  // creates it later.
  if (focused_) {
    ::CreateCaret(hwnd_, nullptr, kCaretWidth, shaper_.LineHeight());
    PlaceCaret();
    ::ShowCaret(hwnd_);
  }
}

RECT TextView::Client() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  return client;
}

std::size_t TextView::VisibleLines() const {
  const RECT client = Client();
  // The height inside both margins; with a line height of 16 and 100 pixels left, 6 lines count
  // (the partial seventh is dropped), and never fewer than 1.
  const int height = client.bottom - client.top - 2 * kMarginY;
  return static_cast<std::size_t>(std::max(1, height / shaper_.LineHeight()));
}

text_view::ViewSize TextView::Size() const {
  const RECT client = Client();
  // The width left for text after both margins and the caret, never below zero.
  return {VisibleLines(), static_cast<double>(std::max<LONG>(
                              0, client.right - client.left - 2 * kMarginX - kCaretWidth))};
}

// The client x of column 0, moved left by the horizontal scroll.
int TextView::OriginX() const { return kMarginX - ClampToInt(scroll_.left); }

int TextView::LineTop(std::size_t line) const {
  // Signed, so lines above the first one shown get negative tops.
  const long long rows = static_cast<long long>(line) - static_cast<long long>(scroll_.firstLine);
  return ClampToInt(kMarginY + rows * shaper_.LineHeight());
}

std::size_t TextView::LineAtY(int y) const {
  const int height = shaper_.LineHeight();
  const int offset = y - kMarginY;
  // Floor division, so points above the margin round down: with height 16, an offset of -1 gives
  // row -1, not 0, and a drag above the window reaches the line above. The line is then clamped
  // into the document.
  const long long rows = offset >= 0 ? offset / height : -((-offset + height - 1) / height);
  const long long line = static_cast<long long>(scroll_.firstLine) + rows;
  const auto last = static_cast<long long>(Buffer().LineCount() - 1);
  return static_cast<std::size_t>(std::clamp<long long>(line, 0, last));
}

std::size_t TextView::OffsetAt(POINT point) {
  // The x is made relative to the line's start by undoing the margin and the horizontal scroll.
  return core_.OffsetAt(LineAtY(point.y), point.x - OriginX());
}

POINT TextView::CaretPoint() {
  const std::size_t line = core_.Position(core_.Caret()).line;
  return {ClampToInt(OriginX() + core_.CaretX().x), LineTop(line)};
}

// Finds the stretch of the offset's line that holds its column and measures the character there in
// that stretch's layout, in client coordinates.
RECT TextView::CharacterBox(std::size_t offset) {
  const text::LineColumn at = core_.Position(std::min(offset, Buffer().Length()));
  const text_view::PlacedStretch stretch = core_.Layouts().StretchAt(Buffer(), at.line, at.column);
  const auto& layout = static_cast<const UniscribeLine&>(*stretch.layout);
  const std::size_t column = at.column - stretch.column;
  // The character ends at the layout's next cursor position, and at least one column on.
  const std::size_t next = std::max(layout.NextCursor(column), column + 1);
  // A composition stands before the character at its place.
  const auto raw = [&](std::size_t position) {
    // Columns at or after the composition's start move by its length: a 3-unit composition at
    // column 2 maps column 5 to raw column 8.
    return layout.PreEditLength() > 0 && position >= layout.PreEditStart()
               ? position + layout.PreEditLength()
               : position;
  };
  const auto spans = layout.RawSpans(raw(column), raw(next));
  const int left = OriginX() + ClampToInt(stretch.x);
  const int top = LineTop(at.line);
  // With no span the box is zero-wide at the stretch's start; otherwise only the first span is
  // used.
  if (spans.empty()) return {left, top, left, top + shaper_.LineHeight()};
  return {left + spans.front().first, top, left + spans.front().second, top + shaper_.LineHeight()};
}

// Both bars' range, page and position are gathered into one state, and the system is told only
// when it differs from the last state set.
void TextView::UpdateScrollBars() {
  if (!hwnd_) return;
  const RECT client = Client();
  const std::size_t visible = VisibleLines();
  // Shown even when there is nothing to scroll, as the box's settings ask for the bars.
  const ScrollBarState state{
      ClampToInt(static_cast<long long>(Buffer().LineCount()) - 1),
      static_cast<UINT>(std::min<std::size_t>(visible, INT_MAX / 2)),
      ClampToInt(static_cast<long long>(scroll_.firstLine)),
      ClampToInt(std::ceil(core_.Widest())) + 2 * kMarginX + kCaretWidth,
      static_cast<UINT>(std::max<LONG>(1, client.right - client.left)),
      ClampToInt(scroll_.left)};
  // Each setting redraws its bar, which under Wine costs milliseconds: a key typed on a long
  // line asks three times for the same bars.
  if (bars_ && *bars_ == state) return;
  bars_ = state;
  SCROLLINFO vertical{};
  vertical.cbSize = sizeof vertical;
  vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  vertical.nMin = 0;
  // The vertical range runs from 0 to LineCount - 1 with a page of the visible lines, so the thumb
  // stops where ScrollTo stops: 100 lines with 20 visible allow positions 0 to 80.
  vertical.nMax = state.lines;
  vertical.nPage = state.linePage;
  vertical.nPos = state.firstLine;
  ::SetScrollInfo(hwnd_, SB_VERT, &vertical, TRUE);
  SCROLLINFO horizontal{};
  horizontal.cbSize = sizeof horizontal;
  horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  horizontal.nMin = 0;
  horizontal.nMax = state.width;
  horizontal.nPage = state.widthPage;
  horizontal.nPos = state.left;
  ::SetScrollInfo(hwnd_, SB_HORZ, &horizontal, TRUE);
}

void TextView::ScrollTo(std::size_t firstLine, double left) {
  const std::size_t lines = Buffer().LineCount();
  const std::size_t visible = VisibleLines();
  // The first line is clamped so the last page stays full; 100 lines with 20 visible allow at most
  // 80, and a shorter document stays at 0.
  const std::size_t lastFirst = lines > visible ? lines - visible : 0;
  firstLine = std::min(firstLine, lastFirst);
  const RECT client = Client();
  const int content = ClampToInt(std::ceil(core_.Widest())) + 2 * kMarginX + kCaretWidth;
  // Floored to a whole pixel and kept between 0 and the amount by which the content is wider than
  // the client area.
  left = std::clamp(std::floor(left), 0.0,
                    static_cast<double>(std::max(0, content - static_cast<int>(client.right - client.left))));
  const text_view::ScrollPlace place{firstLine, left};
  // An unchanged place costs no bar update, repaint or caret move.
  if (place == scroll_) return;
  scroll_ = place;
  UpdateScrollBars();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  // The caret's client position depends on the scroll, so it is placed again.
  PlaceCaret();
}

// The core picks the place that shows the caret, which can measure more lines and raise the widest
// width.
void TextView::EnsureCaretVisible() {
  if (!hwnd_) return;
  const double widest = core_.Widest();
  const text_view::ScrollPlace place = core_.ScrollToCaret(scroll_, Size());
  // ScrollTo updates the bars only when the place changes, so a wider widest with no scroll would
  // otherwise leave the horizontal range stale.
  if (core_.Widest() != widest) UpdateScrollBars();
  ScrollTo(place.firstLine, place.left);
  // Placed even when the scroll stayed the same, as the caret itself may have moved.
  PlaceCaret();
}

// The client point of the top left of an offset, clamped to the text's length.
POINT TextView::PointOf(std::size_t offset) {
  const std::size_t at = std::min(offset, Buffer().Length());
  return {ClampToInt(OriginX() + core_.XOf(at).x), LineTop(core_.Position(at).line)};
}

void TextView::PlaceCaret() {
  // Told before the focus check, so the accessibility object hears of every selection change,
  // focused or not.
  if (accessibility_) accessibility_->SelectionMayHaveChanged();
  if (!focused_ || !hwnd_) return;
  const POINT at = CaretPoint();
  ::SetCaretPos(at.x, at.y);
  // A composition in progress has its window moved along with the caret.
  if (core_.PreEditState().Active()) PlaceCompositionWindow();
}

void TextView::ScrollToLine(std::size_t line) { ScrollTo(line, scroll_.left); }

void TextView::SetAccessibility(std::unique_ptr<TextViewAccessibility> accessibility) {
  accessibility_ = std::move(accessibility);
}

// ---- the document -------------------------------------------------------------------------

void TextView::Load(text::TextBuffer buffer) {
  // The balloon and any composition belong to the old text and are closed before the buffer is
  // replaced; the view then returns to the top.
  HideBalloon();
  CommitComposition();
  core_.Load(std::move(buffer));
  clauses_.clear();
  scroll_ = {};
  UpdateScrollBars();
  // Without a window, only the core, the scroll place and the bar state are set.
  if (!hwnd_) return;
  if (accessibility_) accessibility_->TextChanged();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  // Once the caret is placed, the parent gets EN_CHANGE with the control's id and handle, as an
  // edit control's parent does.
  PlaceCaret();
  ::SendMessageW(::GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

void TextView::Select(std::size_t anchor, std::size_t caret, Scroll scroll) {
  core_.Select(anchor, caret);
  if (!hwnd_) return;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  // ToCaret scrolls the caret into view; Stay only moves the caret where the text already is.
  if (scroll == Scroll::ToCaret) {
    EnsureCaretVisible();
  } else {
    PlaceCaret();
  }
}

// Called after the keyboard or mouse has moved the caret or selection.
void TextView::SelectionMoved() {
  HideBalloon();
  if (!hwnd_) return;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  EnsureCaretVisible();
}

void TextView::AfterEdit(bool withinLine) {
  // Long lines may have gone: the scroll range is measured again from the lines shown.
  if (!withinLine) core_.ForgetWidths();
  if (!hwnd_) return;
  if (accessibility_) accessibility_->TextChanged();
  // The bars come first so that ScrollTo can clamp the place to the new length.
  UpdateScrollBars();
  ScrollTo(scroll_.firstLine, scroll_.left);  // the document may have become shorter
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  // The caret that the edit placed is then scrolled into view, before the parent hears of the
  // change.
  EnsureCaretVisible();
  ::SendMessageW(::GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

void TextView::ReplaceSelection(std::u16string_view text, text::EditKind kind) {
  HideBalloon();
  const std::size_t lines = Buffer().LineCount();
  // The edit counts as within a line only when the text has no CR or LF, the selection starts and
  // ends on one line, and the line count is the same afterwards; only then are measured widths
  // kept. Typing over a selection that spans two lines is not within a line.
  const bool oneLine = text.find_first_of(u"\r\n") == std::u16string_view::npos &&
                       core_.Position(Selection().start).line ==
                           core_.Position(Selection().End()).line;
  core_.ReplaceSelection(text, kind);
  AfterEdit(oneLine && Buffer().LineCount() == lines);
}

void TextView::Erase(text_view::Erase erase) {
  if (!core_.UserMayEdit()) return;
  const text::Range range = core_.EraseRange(erase);
  // The core picks the range for the kind of erase; an empty one, such as Backspace at offset 0,
  // does nothing.
  if (range.length == 0) return;
  const text_view::ViewEdit edit = core_.Edit(range, u"", text::EditKind::Deletion);
  // After the deletion the caret sits at the start of the placed range, with nothing selected.
  core_.Place(edit.placed.start, edit.placed.start);
  AfterEdit(edit.withinLine);
}

// Typing checks that the user may edit; ReplaceSelection alone does not check this, and
// EM_REPLACESEL calls it directly.
void TextView::Type(std::u16string_view text) {
  if (!core_.UserMayEdit()) return;
  ReplaceSelection(text, text::EditKind::Typing);
}

// Returns true after calling the app's refusal callback when one is set; with none, nothing is
// refused.
bool TextView::RefusesEditWhileWorking() {
  if (!app_.refuseWhileWorking) return false;
  app_.refuseWhileWorking();
  return true;
}

// An undo can cross lines, so widths are measured again as after any multi-line edit.
bool TextView::Undo() {
  if (!core_.Undo()) return false;
  AfterEdit(false);
  return true;
}

bool TextView::Redo() {
  if (!core_.Redo()) return false;
  AfterEdit(false);
  return true;
}

void TextView::SetReadOnly(bool readOnly) {
  // The composition is committed while editing is still allowed, so what was composed is typed
  // before the view turns read-only.
  if (readOnly) CommitComposition();
  core_.SetReadOnly(readOnly);
  if (!hwnd_) return;
  // The ES_READONLY style is kept in step with the core, as Attach reads it.
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  ::SetWindowLongPtrW(hwnd_, GWL_STYLE, readOnly ? style | ES_READONLY : style & ~ES_READONLY);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  if (accessibility_) accessibility_->ReadOnlyChanged();
}

// ---- the clipboard ------------------------------------------------------------------------
// The owner's commands are copied before they run: one may replace the view's commands or
// close its window.

void TextView::CopyToClipboard() {
  // An empty selection copies nothing and leaves the clipboard as it was.
  if (Selection().length == 0) return;
  // As the edit control's own Copy: a clipboard that cannot be opened leaves it as it was.
  try {
    SystemClipboard(app_).setText(SelectedText());
  } catch (const PlatformError&) {
  }
}

void TextView::Cut() {
  if (!core_.UserMayEdit()) return;
  // An owner's cut replaces the whole built-in one, copying and deleting included.
  if (commands_.cut) {
    const auto cut = commands_.cut;
    cut();
    return;
  }
  // With nothing selected, there is nothing to copy or delete.
  if (Selection().length == 0) return;
  CopyToClipboard();
  ReplaceSelection(u"", text::EditKind::Command);
}

void TextView::Copy() {
  if (commands_.copy) {
    const auto copy = commands_.copy;
    copy();
    return;
  }
  CopyToClipboard();
}

void TextView::Paste() {
  if (!core_.UserMayEdit()) return;
  if (commands_.paste) {
    const auto paste = commands_.paste;
    paste();
    return;
  }
  // A clipboard that cannot be read, or holds no text or only empty text, leaves the view
  // unchanged.
  std::optional<std::u16string> pasted;
  try {
    pasted = SystemClipboard(app_).getText();
  } catch (const PlatformError&) {
    return;
  }
  if (pasted && !pasted->empty()) ReplaceSelection(*pasted, text::EditKind::Paste);
}

// Deletes the selection as a Command edit without touching the clipboard.
void TextView::Clear() {
  if (!core_.UserMayEdit() || Selection().length == 0) return;
  ReplaceSelection(u"", text::EditKind::Command);
}


// ---- input --------------------------------------------------------------------------------

bool TextView::OnKeyDown(WPARAM key) {
  // Returns whether the key was handled; false lets OnMessage pass it on to DefWindowProcW.
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  // Alt with a key is the window's; AltGr (Ctrl+Alt) types through WM_CHAR.
  if (KeyDown(VK_MENU)) return false;
  HideBalloon();
  // The page for Page Up and Page Down is the number of whole lines visible.
  const std::size_t page = VisibleLines();
  std::optional<Move> move;
  switch (key) {
    case VK_LEFT:
      move = ctrl ? Move::WordLeft : Move::Left;
      break;
    case VK_RIGHT:
      move = ctrl ? Move::WordRight : Move::Right;
      break;
    case VK_UP:
      // Ctrl+Up and Ctrl+Down are left unhandled.
      if (ctrl) return false;
      move = Move::Up;
      break;
    case VK_DOWN:
      if (ctrl) return false;
      move = Move::Down;
      break;
    case VK_HOME:
      move = ctrl ? Move::DocumentStart : Move::LineStart;
      break;
    case VK_END:
      move = ctrl ? Move::DocumentEnd : Move::LineEnd;
      break;
    case VK_PRIOR:
      ScrollTo(scroll_.firstLine > page ? scroll_.firstLine - page : 0, scroll_.left);
      move = Move::PageUp;
      break;
    case VK_NEXT:
      ScrollTo(scroll_.firstLine + page, scroll_.left);
      move = Move::PageDown;
      break;
    // Shift+Delete cuts; Ctrl+Delete and Ctrl+Shift+Delete erase to the word's end; Delete alone
    // erases the next cluster.
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
      } else {
        Erase(ctrl ? text_view::Erase::ToWordEnd : text_view::Erase::NextCluster);
      }
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      if (shift && !ctrl) Paste();
      // Handled only as Ctrl+Insert (copy) or Shift+Insert (paste); with both modifiers or neither
      // the key is passed on.
      return ctrl != shift;
    default:
      break;
  }
  if (move) {
    // Shift extends the selection from its anchor instead of collapsing it.
    core_.Apply(*move, shift ? Extend::Yes : Extend::No, page);
    SelectionMoved();
    return true;
  }
  // For letter keys the virtual-key code equals the uppercase letter, which the cases below
  // compare against.
  if (!ctrl) return false;
  switch (key) {
    case 'A':
      Select(0, Buffer().Length());
      return true;
    case 'C':
      Copy();
      return true;
    case 'X':
      Cut();
      return true;
    case 'V':
      Paste();
      return true;
    case 'Z':
      // Ctrl+Shift+Z redoes and Ctrl+Z undoes; both still count as handled in a read-only view.
      if (core_.UserMayEdit()) shift ? Redo() : Undo();
      return true;
    case 'Y':
      if (core_.UserMayEdit()) Redo();
      return true;
    default:
      return false;
  }
}

void TextView::OnChar(wchar_t c) {
  HideBalloon();
  switch (c) {
    // Backspace erases a single code point before the caret, unlike Delete, which erases a whole
    // cluster after it.
    case L'\b':
      Erase(text_view::Erase::PreviousCodePoint);
      return;
    case 0x7F:  // Ctrl+Backspace
      Erase(text_view::Erase::ToWordStart);
      return;
    case L'\t':
      Type(u"\t");
      return;
    // Enter types the line break the core reports for the document.
    case L'\r': {
      const std::u16string lineBreak(core_.LineBreak());
      Type(lineBreak);
      return;
    }
    default:
      break;
  }
  // The other control characters come from Ctrl with a letter, the keys of commands.
  if (c < 0x20) return;
  // Typed one UTF-16 unit per message, so a character outside the basic plane arrives and is typed
  // as two units.
  const char16_t unit = static_cast<char16_t>(c);
  Type(std::u16string_view(&unit, 1));
}

void TextView::OnPress(LPARAM at, WPARAM keys, int clicks) {
  HideBalloon();
  // A click ends a composition where it stands: what was composed is typed, then the caret
  // moves.
  CommitComposition();
  // Focus is taken for the keyboard, and the mouse captured so the drag keeps getting moves
  // outside the window.
  if (::GetFocus() != hwnd_) ::SetFocus(hwnd_);
  ::SetCapture(hwnd_);
  const POINT point = PointFromMessage(at);
  // Kept for auto-scroll, which repeats the drag at the last point the mouse reported.
  dragAt_ = point;
  // A single click soon after a double click, within the double-click time and half the
  // double-click box of its point, counts as a third click; clearing the time makes a fourth click
  // start afresh. With a 500 ms double-click time, a click 300 ms later at the same spot gives 3.
  if (clicks == 2) {
    doubleClickTime_ = static_cast<DWORD>(::GetMessageTime());
    doubleClickAt_ = point;
  } else if (clicks == 1 && doubleClickTime_ != 0 &&
             static_cast<DWORD>(::GetMessageTime()) - doubleClickTime_ <= ::GetDoubleClickTime() &&
             std::abs(point.x - doubleClickAt_.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
             std::abs(point.y - doubleClickAt_.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
    clicks = 3;
    doubleClickTime_ = 0;
  }
  // Shift extends only a single click; double and triple clicks always select around the point.
  core_.Press(OffsetAt(point), clicks, (keys & MK_SHIFT) && clicks == 1 ? Extend::Yes : Extend::No);
  SelectionMoved();
}

void TextView::OnDrag(POINT at) {
  dragAt_ = at;
  // The auto-scroll timer starts when AutoScrollFor asks for scrolling at this point and stops as
  // soon as it does not.
  const RECT client = Client();
  const text_view::AutoScroll scroll =
      text_view::AutoScrollFor(at.x, at.y, client.right, client.bottom, shaper_.LineHeight());
  if (scroll.Any()) {
    ::SetTimer(hwnd_, kAutoScrollTimer, kAutoScrollEvery, nullptr);
  } else {
    ::KillTimer(hwnd_, kAutoScrollTimer);
  }
  core_.DragTo(OffsetAt(at));
  SelectionMoved();
}

// The timer stops itself once the drag has ended or the capture has gone.
void TextView::OnAutoScroll() {
  if (!core_.Dragging() || ::GetCapture() != hwnd_) {
    ::KillTimer(hwnd_, kAutoScrollTimer);
    return;
  }
  const RECT client = Client();
  const text_view::AutoScroll scroll = text_view::AutoScrollFor(
      dragAt_.x, dragAt_.y, client.right, client.bottom, shaper_.LineHeight());
  const long long first = static_cast<long long>(scroll_.firstLine) + scroll.lines;
  ScrollTo(static_cast<std::size_t>(std::max(0LL, first)), scroll_.left + scroll.x);
  // The selection follows the same pointer position over the newly scrolled text.
  core_.DragTo(OffsetAt(dragAt_));
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  PlaceCaret();
}

void TextView::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(hwnd_, bar, &info);
  // The vertical bar works in lines and the horizontal one in pixels; ScrollTo clamps either.
  if (bar == SB_VERT) {
    const auto page = static_cast<long long>(VisibleLines());
    long long first = static_cast<long long>(scroll_.firstLine);
    switch (request) {
      case SB_LINEUP:
        first -= 1;
        break;
      case SB_LINEDOWN:
        first += 1;
        break;
      case SB_PAGEUP:
        first -= page;
        break;
      case SB_PAGEDOWN:
        first += page;
        break;
      // The 32-bit position: the message's own holds only 16 bits.
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        first = info.nTrackPos;
        break;
      case SB_TOP:
        first = 0;
        break;
      case SB_BOTTOM:
        // One past the last line; ScrollTo clamps it to the last full page.
        first = static_cast<long long>(Buffer().LineCount());
        break;
      default:
        return;
    }
    ScrollTo(static_cast<std::size_t>(std::max(0LL, first)), scroll_.left);
    return;
  }
  const RECT client = Client();
  // A horizontal page is the client width, at least 1 pixel.
  const int page = std::max<int>(1, client.right - client.left);
  int x = ClampToInt(scroll_.left);
  switch (request) {
    case SB_LINELEFT:
      // A horizontal line step is two average character widths.
      x -= 2 * shaper_.AverageWidth();
      break;
    case SB_LINERIGHT:
      x += 2 * shaper_.AverageWidth();
      break;
    case SB_PAGELEFT:
      x -= page;
      break;
    case SB_PAGERIGHT:
      x += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      x = info.nTrackPos;
      break;
    case SB_LEFT:
      x = 0;
      break;
    case SB_RIGHT:
      // Far right; ScrollTo clamps it to where the widest content ends.
      x = INT_MAX / 2;
      break;
    default:
      return;
  }
  ScrollTo(scroll_.firstLine, x);
}

void TextView::OnWheel(int delta) {
  UINT perNotch = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  // WHEEL_PAGESCROLL means a page per notch.
  if (perNotch == WHEEL_PAGESCROLL) perNotch = static_cast<UINT>(VisibleLines());
  // A setting of zero lines per notch turns wheel scrolling off.
  if (perNotch == 0) return;
  // Deltas below a notch, from high-resolution wheels, add up in wheelRest_ and only the part
  // making whole lines is used: at 3 lines per notch, a delta of 40 gives 40*3/120 = 1 line and
  // takes 1*120/3 = 40 off, while a delta of 30 gives 0 lines and stays for the next. A positive
  // delta scrolls up.
  wheelRest_ += delta;
  const int lines = wheelRest_ * static_cast<int>(perNotch) / WHEEL_DELTA;
  if (lines == 0) return;
  wheelRest_ -= lines * WHEEL_DELTA / static_cast<int>(perNotch);
  const long long first = static_cast<long long>(scroll_.firstLine) - lines;
  ScrollTo(static_cast<std::size_t>(std::max(0LL, first)), scroll_.left);
}


void TextView::OnContextMenu(LPARAM at) {
  HideBalloon();
  CommitComposition();
  if (::GetFocus() != hwnd_) ::SetFocus(hwnd_);
  POINT point = PointFromMessage(at);
  // An lParam of -1 marks a menu asked for from the keyboard.
  if (at == -1) {
    // From the keyboard: at the caret.
    point = CaretPoint();
    // Just below the caret's line, in the screen coordinates TrackPopupMenu takes.
    point.y += shaper_.LineHeight();
    ::ClientToScreen(hwnd_, &point);
  }
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  const std::vector<text_view::MenuItem> items = core_.Menu();
  for (const text_view::MenuItem& item : items) {
    if (item.separatorBefore) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Each command's id is one more than its value, as TrackPopupMenu with TPM_RETURNCMD returns 0
    // when nothing is chosen.
    const std::wstring label(item.label.begin(), item.label.end());
    ::AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                  static_cast<UINT_PTR>(item.command) + 1, label.c_str());
  }
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, hwnd_, nullptr));
  ::DestroyMenu(menu);
  // The command runs after the menu is destroyed, and only when its item was enabled.
  for (const text_view::MenuItem& item : items) {
    if (chosen == static_cast<UINT>(item.command) + 1 && item.enabled) Run(item.command);
  }
}

void TextView::Run(text_view::Command command) {
  switch (command) {
    case text_view::Command::Undo:
      if (core_.UserMayEdit()) Undo();
      break;
    case text_view::Command::Redo:
      if (core_.UserMayEdit()) Redo();
      break;
    case text_view::Command::Cut:
      Cut();
      break;
    case text_view::Command::Copy:
      Copy();
      break;
    case text_view::Command::Paste:
      Paste();
      break;
    case text_view::Command::Delete:
      Clear();
      break;
    case text_view::Command::SelectAll:
      Select(0, Buffer().Length());
      break;
  }
}

// ---- the balloon tip ----------------------------------------------------------------------

LRESULT TextView::ShowBalloon(LPARAM record) {
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(record);
  // A null record, or one of another size, is refused with FALSE as the message's answer.
  if (!tip || tip->cbStruct != sizeof(EDITBALLOONTIP)) return FALSE;
  // The tooltip window is created once and reused, with one tracking tool keyed by the view's own
  // handle.
  if (!balloon_) {
    balloon_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!balloon_) return FALSE;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = const_cast<LPWSTR>(L"");
    ::SendMessageW(balloon_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(balloon_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  // Each tip updates the same tool's text and title, with empty strings for null ones.
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = const_cast<LPWSTR>(tip->pszText ? tip->pszText : L"");
  ::SendMessageW(balloon_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(balloon_, TTM_SETTITLEW, static_cast<WPARAM>(tip->ttiIcon),
                 reinterpret_cast<LPARAM>(tip->pszTitle ? tip->pszTitle : L""));
  // Tracked at the foot of the caret's line, in screen coordinates, and hidden by the timer after
  // kBalloonTimeout unless something closes it sooner.
  POINT at = CaretPoint();
  at.y += shaper_.LineHeight();
  ::ClientToScreen(hwnd_, &at);
  ::SendMessageW(balloon_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  ::SendMessageW(balloon_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  ::SetTimer(hwnd_, kBalloonTimer, kBalloonTimeout, nullptr);
  return TRUE;
}

// Deactivates the tool and stops its timer; the tooltip window stays for the next tip.
void TextView::HideBalloon() {
  if (!balloon_ || !hwnd_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  ::SendMessageW(balloon_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  ::KillTimer(hwnd_, kBalloonTimer);
}

// ---- messages -----------------------------------------------------------------------------

LRESULT TextView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      UpdateScrollBars();
      // A nonzero LOWORD of lParam asks for a redraw.
      if (LOWORD(lParam)) ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(shaper_.Font());
    case WM_ERASEBKGND:
      // The background is left to WM_PAINT, which fills every painted pixel.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(hwnd_, &paint);
      // Drawn off screen first, so that nothing flickers while lines are drawn over their
      // background.
      const RECT client = Client();
      HDC memory = ::CreateCompatibleDC(dc);
      // At least 1 by 1, so a zero-sized client area still gets a bitmap.
      HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                                std::max<LONG>(1, client.bottom));
      if (memory && bitmap) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        Paint(memory, paint.rcPaint);
        ::BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top,
                 paint.rcPaint.right - paint.rcPaint.left, paint.rcPaint.bottom - paint.rcPaint.top,
                 memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
        ::SelectObject(memory, old);
      } else {
        // Without the memory DC or bitmap, painting goes straight to the window.
        Paint(dc, paint.rcPaint);
      }
      if (bitmap) ::DeleteObject(bitmap);
      if (memory) ::DeleteDC(memory);
      ::EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_SIZE:
      UpdateScrollBars();
      ScrollTo(scroll_.firstLine, scroll_.left);
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      // The caret is created on focus and destroyed on its loss, as the system caret is one per
      // thread.
      focused_ = true;
      ::CreateCaret(hwnd_, nullptr, kCaretWidth, shaper_.LineHeight());
      PlaceCaret();
      ::ShowCaret(hwnd_);
      if (accessibility_) accessibility_->FocusGained();
      return 0;
    case WM_KILLFOCUS:
      // The composition is committed while the view still has focus.
      CommitComposition();
      focused_ = false;
      HideBalloon();
      ::DestroyCaret();
      return 0;
    case WM_GETDLGCODE: {
      // Every key stays here (Enter and Esc too, which would otherwise press the window's
      // buttons), except that Tab moves on from a read-only box, where it would type nothing.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      const bool tab = key && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (!core_.ReadOnly() || !tab) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      // Keys OnKeyDown leaves go on to DefWindowProcW.
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnPress(lParam, wParam, 1);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnPress(lParam, wParam, 2);
      return 0;
    case WM_MOUSEMOVE:
      // Moves count only while a drag started by a press is under way and the left button is still
      // down.
      if (core_.Dragging() && (wParam & MK_LBUTTON)) OnDrag(PointFromMessage(lParam));
      return 0;
    case WM_LBUTTONUP:
      // Releasing the button ends the drag and stops auto-scroll.
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
      core_.Release();
      ::KillTimer(hwnd_, kAutoScrollTimer);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture any other way ends the drag just as a release does.
      core_.Release();
      ::KillTimer(hwnd_, kAutoScrollTimer);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam);
      return 0;
    case WM_TIMER:
      // Either timer may fire; each is told apart by its identifier.
      if (wParam == kBalloonTimer) HideBalloon();
      if (wParam == kAutoScrollTimer) OnAutoScroll();
      return 0;

    // The input method: the composition inline, at the caret.
    case WM_IME_SETCONTEXT:
      // Its own composition window stays hidden: the view shows the composition.
      return ::DefWindowProcW(hwnd_, message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
    case WM_IME_STARTCOMPOSITION:
      PlaceCompositionWindow();
      return 0;
    case WM_IME_COMPOSITION:
      // What OnComposition leaves unhandled goes to DefWindowProcW.
      if (OnComposition(lParam)) return 0;
      break;
    case WM_IME_ENDCOMPOSITION:
      EndComposition();
      return 0;
    case WM_GETOBJECT:
      if (accessibility_) {
        // An answer from the accessibility object is returned as it is; otherwise the default
        // procedure answers.
        if (const auto answer = accessibility_->OnGetObject(wParam, lParam)) return *answer;
      }
      break;

    // What other code and other programs read and drive a text box with.
    case WM_GETTEXTLENGTH:
      // The length in UTF-16 units, without a terminator.
      return static_cast<LRESULT>(Buffer().Length());
    case WM_GETTEXT: {
      // wParam counts the buffer with its terminator; a zero-sized or null buffer receives
      // nothing.
      if (wParam == 0 || !lParam) return 0;
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      // At most wParam - 1 units are copied, leaving room for the terminator: a 10-unit buffer
      // gets 9 units and the null.
      const std::size_t count = std::min<std::size_t>(wParam - 1, Buffer().Length());
      std::size_t written = 0;
      Buffer().Read({0, count}, [&](std::u16string_view chunk) {
        std::copy(chunk.begin(), chunk.end(), out + written);
        written += chunk.size();
        return true;
      });
      out[written] = L'\0';
      return static_cast<LRESULT>(written);
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // The whole text is replaced through Load, which resets the scroll and sends EN_CHANGE; a
      // null text loads an empty buffer.
      Load(text::TextBuffer(text ? std::u16string_view(text) : std::u16string_view()));
      return TRUE;
    }
    case EM_GETSEL: {
      const text::Range selection = Selection();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selection.start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selection.End());
      // Offsets above 0xFFFF do not fit the packed 16-bit halves, so -1 is returned while the
      // DWORD outputs still receive the full values.
      if (selection.End() > 0xFFFF) return -1;
      return MAKELRESULT(selection.start, selection.End());
    }
    case EM_SETSEL: {
      // As the edit control takes it: without scrolling (EM_SCROLLCARET does that), so that
      // the dialog keys' select-all on Tab leaves the view where it was.
      const auto start = static_cast<INT>(wParam);
      const auto end = static_cast<INT>(lParam);
      // A negative start deselects; a negative end selects from start to the end of the text;
      // otherwise start is the anchor and end the caret, so a start past the end selects backward.
      if (start < 0) {
        Select(core_.Caret(), core_.Caret(), Scroll::Stay);  // deselects, the caret stays
      } else if (end < 0) {
        Select(static_cast<std::size_t>(start), Buffer().Length(), Scroll::Stay);
      } else {
        Select(static_cast<std::size_t>(start), static_cast<std::size_t>(end), Scroll::Stay);
      }
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      ReplaceSelection(text ? std::u16string_view(text) : std::u16string_view(),
                       text::EditKind::Command);
      return 0;
    }
    case EM_SCROLLCARET:
      EnsureCaretVisible();
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Buffer().LineCount());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(scroll_.firstLine);
    case EM_SETREADONLY:
      SetReadOnly(wParam != 0);
      return TRUE;
    case EM_CANUNDO:
      return Buffer().CanUndo();
    case EM_UNDO:
    case WM_UNDO:
      // Answers TRUE only when a step was undone.
      return Undo();
    case EM_EMPTYUNDOBUFFER:
      core_.MutableBuffer().ClearHistory();
      return 0;
    case EM_SETLIMITTEXT:
      return 0;  // no limit below the engine's own
    case WM_CUT:
      Cut();
      return 0;
    case WM_COPY:
      Copy();
      return 0;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_CLEAR:
      Clear();
      return 0;
    case EM_SHOWBALLOONTIP:
      return ShowBalloon(lParam);
    case EM_HIDEBALLOONTIP:
      HideBalloon();
      return TRUE;
    default:
      break;
  }
  // Everything not handled above goes to the default window procedure.
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace win::win32
