#include "text_view.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <system_error>

#include "text_view_accessibility.h"
#include "window/clipboard.h"
#include "window/platform_error.h"

namespace win::win32 {

namespace {

// Room between the box's edge and its text, as the edit control leaves it.
constexpr int kMarginX = 2;
constexpr int kMarginY = 0;
constexpr int kCaretWidth = 1;
// A line is read from the engine this many units at a time.
constexpr std::size_t kPiece = 4096;
// Long lines remember the x of a cell every so many units; shorter ones are measured from
// their start each time, which costs less than remembering them.
constexpr std::size_t kCheckpointEvery = 4096;
constexpr std::size_t kRememberFrom = 4 * kCheckpointEvery;
constexpr std::size_t kRememberedLines = 64;
constexpr int kPlaceholderPadding = 4;
// How long a balloon tip stays when nothing else closes it, in milliseconds.
constexpr UINT kBalloonTimeout = 10'000;
constexpr UINT_PTR kBalloonTimer = 1;

enum MenuCommand : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll };

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that would vanish, reorder the line or draw nothing useful in the font: each is
// shown as a small box with its name, so that every code unit of the document can be seen.
bool IsPlaceholder(char16_t c) {
  if (c < 0x20) return c != u'\t';
  if (c >= 0x7F && c <= 0x9F) return true;
  if (IsHigh(c) || IsLow(c)) return true;  // only lone ones reach here
  switch (c) {
    case 0x00AD:
    case 0x061C:
    case 0x180E:
    case 0xFEFF:
    case 0xFFFE:
    case 0xFFFF:
      return true;
    default:
      break;
  }
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0xFDD0 && c <= 0xFDEF);
}

std::wstring PlaceholderLabel(char16_t c) {
  static constexpr std::array<const wchar_t*, 32> kControlNames = {
      L"NUL", L"SOH", L"STX", L"ETX", L"EOT", L"ENQ", L"ACK", L"BEL", L"BS",  L"HT",  L"LF",
      L"VT",  L"FF",  L"CR",  L"SO",  L"SI",  L"DLE", L"DC1", L"DC2", L"DC3", L"DC4", L"NAK",
      L"SYN", L"ETB", L"CAN", L"EM",  L"SUB", L"ESC", L"FS",  L"GS",  L"RS",  L"US"};
  if (c < 0x20) return kControlNames[c];
  if (c == 0x7F) return L"DEL";
  wchar_t hex[8] = {};
  std::swprintf(hex, 8, L"%04X", static_cast<unsigned>(c));
  return hex;
}

bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

TextView* TextViewOf(::HWND hwnd) {
  if (!hwnd) return nullptr;
  wchar_t name[32] = {};
  if (!::GetClassNameW(hwnd, name, 32) || std::wstring_view(name) != kTextViewClass) return nullptr;
  return reinterpret_cast<TextView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

TextView::TextView(App& app) : app_(app) { widths_.assign(0x10000, -1); }

TextView::~TextView() {
  if (hwnd_) ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (balloon_) ::DestroyWindow(balloon_);
  if (measure_) ::DeleteDC(measure_);
  if (smallFont_) ::DeleteObject(smallFont_);
}

void TextView::Register(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (::GetClassInfoExW(instance, kTextViewClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
  windowClass.lpszClassName = kTextViewClass;
  if (!::RegisterClassExW(&windowClass)) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "RegisterClassExW");
  }
}

void TextView::Attach(::HWND hwnd) {
  hwnd_ = hwnd;
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  readOnly_ = (::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
  UpdateScrollBars();
}

LRESULT CALLBACK TextView::Proc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<TextView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!view) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    view->accessibility_.reset();
    view->hwnd_ = nullptr;
    view->balloon_ = nullptr;  // a child popup of ours: already gone
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return view->OnMessage(message, wParam, lParam);
}

// ---- measuring ----------------------------------------------------------------------------

void TextView::SetFont(HFONT font) {
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  font_ = font;
  if (!measure_) measure_ = ::CreateCompatibleDC(nullptr);
  ::SelectObject(measure_, font_);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(measure_, &metrics);
  lineHeight_ = std::max<int>(1, metrics.tmHeight);
  averageWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  // The edit control's default: a stop every 32 dialog units, which are 8 average characters.
  tabStop_ = 8 * averageWidth_;
  LOGFONTW small{};
  ::GetObjectW(font_, sizeof small, &small);
  small.lfHeight = small.lfHeight * 7 / 10;
  if (small.lfHeight == 0) small.lfHeight = -std::max(1, lineHeight_ * 7 / 10);
  small.lfWidth = 0;
  small.lfWeight = FW_NORMAL;
  if (smallFont_) ::DeleteObject(smallFont_);
  smallFont_ = ::CreateFontIndirectW(&small);
  std::fill(widths_.begin(), widths_.end(), -1);
  pairWidths_.clear();
  placeholderWidths_.clear();
  ForgetAllLayout();
  widest_ = 0;
  if (focused_) {
    ::CreateCaret(hwnd_, nullptr, kCaretWidth, lineHeight_);
    PlaceCaret();
    ::ShowCaret(hwnd_);
  }
}

int TextView::CharWidth(char16_t c) {
  int& width = widths_[c];
  if (width < 0) {
    INT measured = 0;
    width = ::GetCharWidth32W(measure_, c, c, &measured) ? measured : averageWidth_;
  }
  return width;
}

int TextView::PairWidth(char16_t high, char16_t low) {
  const char32_t key = (static_cast<char32_t>(high) << 16) | low;
  const auto found = pairWidths_.find(key);
  if (found != pairWidths_.end()) return found->second;
  const wchar_t units[2] = {static_cast<wchar_t>(high), static_cast<wchar_t>(low)};
  SIZE size{};
  const int width = ::GetTextExtentPoint32W(measure_, units, 2, &size) ? size.cx : averageWidth_;
  pairWidths_.emplace(key, width);
  return width;
}

int TextView::PlaceholderWidth(char16_t c) {
  const auto found = placeholderWidths_.find(c);
  if (found != placeholderWidths_.end()) return found->second;
  const std::wstring label = PlaceholderLabel(c);
  ::SelectObject(measure_, smallFont_);
  SIZE size{};
  ::GetTextExtentPoint32W(measure_, label.c_str(), static_cast<int>(label.size()), &size);
  ::SelectObject(measure_, font_);
  const int width = size.cx + kPlaceholderPadding;
  placeholderWidths_.emplace(c, width);
  return width;
}

TextView::Checkpoint TextView::StartFor(std::size_t line, std::optional<std::size_t> column,
                                        int x) {
  const std::size_t length = buffer_.LineEnd(line) - buffer_.LineStart(line);
  if (length < kRememberFrom) return {0, 0};
  if (checkpoints_.size() >= kRememberedLines && !checkpoints_.contains(line)) checkpoints_.clear();
  auto& points = checkpoints_[line];
  if (points.empty()) points.push_back({0, 0});
  const auto after =
      column ? std::upper_bound(points.begin(), points.end(), *column,
                                [](std::size_t c, const Checkpoint& p) { return c < p.column; })
             : std::upper_bound(points.begin(), points.end(), x,
                                [](int v, const Checkpoint& p) { return v < p.x; });
  return after == points.begin() ? points.front() : *std::prev(after);
}

void TextView::WalkFrom(std::size_t line, Checkpoint start, const CellVisitor& visit) {
  const std::size_t lineStart = buffer_.LineStart(line);
  const std::size_t length = buffer_.LineEnd(line) - lineStart;
  const auto remembered = checkpoints_.find(line);
  std::vector<Checkpoint>* points =
      remembered == checkpoints_.end() ? nullptr : &remembered->second;
  std::size_t column = start.column;
  int x = start.x;
  std::u16string piece;
  while (column < length) {
    const std::size_t pieceEnd = std::min(length, column + kPiece);
    // One unit more than the piece, to see a surrogate pair that straddles its end.
    piece = buffer_.Text({lineStart + column, std::min(length, pieceEnd + 1) - column});
    const std::size_t stop = pieceEnd - column;
    std::size_t at = 0;
    while (at < stop) {
      Cell cell;
      cell.column = column + at;
      cell.x = x;
      if (points && cell.column >= points->back().column + kCheckpointEvery)
        points->push_back({cell.column, x});
      const char16_t c = piece[at];
      cell.units[0] = c;
      if (IsHigh(c) && at + 1 < piece.size() && IsLow(piece[at + 1])) {
        cell.length = 2;
        cell.units[1] = piece[at + 1];
        cell.width = PairWidth(c, piece[at + 1]);
      } else if (c == u'\t') {
        cell.kind = CellKind::Tab;
        cell.width = (x / tabStop_ + 1) * tabStop_ - x;
      } else if (IsPlaceholder(c)) {
        cell.kind = CellKind::Placeholder;
        cell.width = PlaceholderWidth(c);
      } else {
        cell.width = CharWidth(c);
      }
      if (!visit(cell)) return;
      x += cell.width;
      at += cell.length;
    }
    column += at;
  }
}

void TextView::Walk(std::size_t line, std::size_t fromColumn, const CellVisitor& visit) {
  WalkFrom(line, StartFor(line, fromColumn, 0), [&](const Cell& cell) {
    if (cell.column + cell.length <= fromColumn) return true;
    return visit(cell);
  });
}

void TextView::WalkFromX(std::size_t line, int fromX, const CellVisitor& visit) {
  WalkFrom(line, StartFor(line, std::nullopt, fromX), [&](const Cell& cell) {
    if (cell.x + cell.width <= fromX) return true;
    return visit(cell);
  });
}

int TextView::X(std::size_t line, std::size_t column) {
  const Checkpoint start = StartFor(line, column, 0);
  int x = start.x;
  WalkFrom(line, start, [&](const Cell& cell) {
    if (cell.column >= column) {
      x = cell.x;
      return false;
    }
    x = cell.x + cell.width;
    return true;
  });
  return x;
}

std::size_t TextView::ColumnAt(std::size_t line, int x) {
  std::size_t column = buffer_.LineEnd(line) - buffer_.LineStart(line);
  WalkFromX(line, x, [&](const Cell& cell) {
    column = x < cell.x + cell.width / 2 ? cell.column : cell.column + cell.length;
    return false;
  });
  return column;
}

void TextView::ForgetLayout(std::size_t line, std::size_t column) {
  const auto found = checkpoints_.find(line);
  if (found == checkpoints_.end()) return;
  // A cell that starts before the edited column starts where it did, at the same x.
  auto& points = found->second;
  const auto from =
      std::lower_bound(points.begin(), points.end(), column,
                       [](const Checkpoint& p, std::size_t c) { return p.column < c; });
  points.erase(from, points.end());
  if (points.empty()) points.push_back({0, 0});
}

void TextView::ForgetAllLayout() { checkpoints_.clear(); }

// ---- geometry -----------------------------------------------------------------------------

RECT TextView::Client() const {
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  return client;
}

std::size_t TextView::VisibleLines() const {
  const RECT client = Client();
  const int height = client.bottom - client.top - 2 * kMarginY;
  return static_cast<std::size_t>(std::max(1, height / lineHeight_));
}

int TextView::LineTop(std::size_t line) const {
  const long long rows = static_cast<long long>(line) - static_cast<long long>(firstLine_);
  return ClampToInt(kMarginY + rows * lineHeight_);
}

std::size_t TextView::LineAtY(int y) const {
  const int offset = y - kMarginY;
  const long long rows =
      offset >= 0 ? offset / lineHeight_ : -((-offset + lineHeight_ - 1) / lineHeight_);
  const long long line = static_cast<long long>(firstLine_) + rows;
  const auto last = static_cast<long long>(buffer_.LineCount() - 1);
  return static_cast<std::size_t>(std::clamp<long long>(line, 0, last));
}

void TextView::NoteWidth(int width) {
  if (width <= widest_) return;
  widest_ = width;
  UpdateScrollBars();
}

void TextView::UpdateScrollBars() {
  if (!hwnd_) return;
  const RECT client = Client();
  const std::size_t visible = VisibleLines();
  SCROLLINFO vertical{};
  vertical.cbSize = sizeof vertical;
  // Shown even when there is nothing to scroll, as the box's settings ask for the bars.
  vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  vertical.nMin = 0;
  vertical.nMax = ClampToInt(static_cast<long long>(buffer_.LineCount()) - 1);
  vertical.nPage = static_cast<UINT>(std::min<std::size_t>(visible, INT_MAX / 2));
  vertical.nPos = ClampToInt(static_cast<long long>(firstLine_));
  ::SetScrollInfo(hwnd_, SB_VERT, &vertical, TRUE);
  SCROLLINFO horizontal{};
  horizontal.cbSize = sizeof horizontal;
  horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  horizontal.nMin = 0;
  horizontal.nMax = widest_ + 2 * kMarginX + kCaretWidth;
  horizontal.nPage = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
  horizontal.nPos = scrollX_;
  ::SetScrollInfo(hwnd_, SB_HORZ, &horizontal, TRUE);
}

void TextView::ScrollTo(std::size_t firstLine, int x) {
  const std::size_t lines = buffer_.LineCount();
  const std::size_t visible = VisibleLines();
  const std::size_t lastFirst = lines > visible ? lines - visible : 0;
  firstLine = std::min(firstLine, lastFirst);
  const RECT client = Client();
  const int content = widest_ + 2 * kMarginX + kCaretWidth;
  x = std::clamp(x, 0, std::max(0, content - static_cast<int>(client.right - client.left)));
  if (firstLine == firstLine_ && x == scrollX_) return;
  firstLine_ = firstLine;
  scrollX_ = x;
  UpdateScrollBars();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  PlaceCaret();
}

void TextView::EnsureCaretVisible() {
  if (!hwnd_) return;
  const text::LineColumn at = buffer_.Position(caret_);
  const std::size_t visible = VisibleLines();
  std::size_t first = firstLine_;
  if (at.line < first) {
    first = at.line;
  } else if (at.line >= first + visible) {
    first = at.line - visible + 1;
  }
  const int x = X(at.line, at.column);
  NoteWidth(x);
  const RECT client = Client();
  const int room = static_cast<int>(client.right - client.left) - 2 * kMarginX - kCaretWidth;
  int left = scrollX_;
  if (x < left) {
    left = x;
  } else if (x > left + room) {
    left = x - room;
  }
  ScrollTo(first, left);
  PlaceCaret();
}

POINT TextView::CaretPoint() { return PointOf(caret_); }

POINT TextView::PointOf(std::size_t offset) {
  const text::LineColumn at = buffer_.Position(offset);
  return {ClampToInt(static_cast<long long>(kMarginX) - scrollX_ + X(at.line, at.column)),
          LineTop(at.line)};
}

void TextView::PlaceCaret() {
  if (accessibility_) accessibility_->SelectionMayHaveChanged();
  if (!focused_ || !hwnd_) return;
  const POINT at = CaretPoint();
  ::SetCaretPos(at.x, at.y);
}

std::size_t TextView::OffsetAt(POINT point) {
  const std::size_t line = LineAtY(point.y);
  const std::size_t column = ColumnAt(line, point.x - (kMarginX - scrollX_));
  return text_view::SnapToStop(buffer_, buffer_.LineStart(line) + column);
}

void TextView::ScrollToLine(std::size_t line) { ScrollTo(line, scrollX_); }

void TextView::SetAccessibility(std::unique_ptr<TextViewAccessibility> accessibility) {
  accessibility_ = std::move(accessibility);
}

// ---- the document -------------------------------------------------------------------------

void TextView::Load(text::TextBuffer buffer) {
  HideBalloon();
  buffer_ = std::move(buffer);
  anchor_ = caret_ = 0;
  wantedX_.reset();
  breaks_.Forget();
  ForgetAllLayout();
  widest_ = 0;
  firstLine_ = 0;
  scrollX_ = 0;
  UpdateScrollBars();
  if (!hwnd_) return;
  if (accessibility_) accessibility_->TextChanged();
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  PlaceCaret();
  ::SendMessageW(::GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

text::Range TextView::Selection() const {
  const std::size_t start = std::min(anchor_, caret_);
  return {start, std::max(anchor_, caret_) - start};
}

std::u16string TextView::SelectedText() const { return buffer_.Text(Selection()); }

void TextView::SetSelectionQuietly(std::size_t anchor, std::size_t caret) {
  const std::size_t length = buffer_.Length();
  anchor_ = text_view::SnapToStop(buffer_, std::min(anchor, length));
  caret_ = text_view::SnapToStop(buffer_, std::min(caret, length));
}

void TextView::Select(std::size_t anchor, std::size_t caret, Scroll scroll) {
  buffer_.EndTypingRun();
  wantedX_.reset();
  SetSelectionQuietly(anchor, caret);
  if (!hwnd_) return;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  if (scroll == Scroll::ToCaret) {
    EnsureCaretVisible();
  } else {
    PlaceCaret();
  }
}

void TextView::MoveCaret(std::size_t to, bool extend) {
  HideBalloon();
  buffer_.EndTypingRun();
  SetSelectionQuietly(extend ? anchor_ : to, to);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  EnsureCaretVisible();
}

text::Range TextView::Edit(text::Range range, std::u16string_view text, text::EditKind kind) {
  const text_view::ViewEdit edit =
      breaks_.Replace(buffer_, text_view::WithinText(buffer_, range), text, kind);
  if (edit.withinLine) {
    ForgetLayout(edit.at.line, edit.at.column);
  } else {
    ForgetAllLayout();
  }
  return edit.placed;
}

void TextView::AfterEdit() {
  if (!hwnd_) return;
  if (accessibility_) accessibility_->TextChanged();
  UpdateScrollBars();
  ScrollTo(firstLine_, scrollX_);  // the document may have become shorter
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  EnsureCaretVisible();
  ::SendMessageW(::GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

void TextView::ReplaceSelection(std::u16string_view text, text::EditKind kind) {
  HideBalloon();
  const text::Range placed = Edit(Selection(), text, kind);
  SetSelectionQuietly(placed.End(), placed.End());
  wantedX_.reset();
  AfterEdit();
}

void TextView::AfterUndo(std::optional<text::Range> back) {
  breaks_.Forget();
  ForgetAllLayout();
  const std::size_t start = back ? back->start : caret_;
  const std::size_t end = back ? back->End() : caret_;
  wantedX_.reset();
  SetSelectionQuietly(start, end);
  AfterEdit();
}

bool TextView::Undo() {
  if (!buffer_.CanUndo()) return false;
  AfterUndo(buffer_.Undo());
  return true;
}

bool TextView::Redo() {
  if (!buffer_.CanRedo()) return false;
  AfterUndo(buffer_.Redo());
  return true;
}

void TextView::Erase(std::size_t from, std::size_t to) {
  if (Selection().length == 0) {
    if (from >= to) return;
    SetSelectionQuietly(from, to);
  }
  ReplaceSelection(u"", text::EditKind::Deletion);
}

void TextView::Type(std::u16string_view text) { ReplaceSelection(text, text::EditKind::Typing); }

std::u16string_view TextView::LineBreak() { return breaks_.Of(buffer_); }

void TextView::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (!hwnd_) return;
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
  ::SetWindowLongPtrW(hwnd_, GWL_STYLE, readOnly ? style | ES_READONLY : style & ~ES_READONLY);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  if (accessibility_) accessibility_->ReadOnlyChanged();
}

// ---- the clipboard ------------------------------------------------------------------------
// The owner's commands are copied before they run: one may replace the view's commands or
// close its window.

void TextView::CopyToClipboard() {
  if (Selection().length == 0) return;
  // As the edit control's own Copy: a clipboard that cannot be opened leaves it as it was.
  try {
    SystemClipboard(app_).setText(SelectedText());
  } catch (const PlatformError&) {
  }
}

void TextView::Cut() {
  if (readOnly_) return;
  if (commands_.cut) {
    const auto cut = commands_.cut;
    cut();
    return;
  }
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
  if (readOnly_) return;
  if (commands_.paste) {
    const auto paste = commands_.paste;
    paste();
    return;
  }
  std::optional<std::u16string> pasted;
  try {
    pasted = SystemClipboard(app_).getText();
  } catch (const PlatformError&) {
    return;
  }
  if (pasted && !pasted->empty()) ReplaceSelection(*pasted, text::EditKind::Paste);
}

void TextView::Clear() {
  if (readOnly_ || Selection().length == 0) return;
  ReplaceSelection(u"", text::EditKind::Command);
}

// ---- input --------------------------------------------------------------------------------

bool TextView::OnKeyDown(WPARAM key) {
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  // Alt with a key is the window's; AltGr (Ctrl+Alt) types through WM_CHAR.
  if (KeyDown(VK_MENU)) return false;
  HideBalloon();
  const text::Range selection = Selection();
  const text::LineColumn at = buffer_.Position(caret_);
  const std::size_t last = buffer_.LineCount() - 1;
  std::optional<int> wanted = wantedX_;
  const auto toLine = [&](std::size_t line) {
    if (!wanted) wanted = X(at.line, at.column);
    return buffer_.LineStart(line) + ColumnAt(line, *wanted);
  };
  const std::size_t page = VisibleLines();
  std::optional<std::size_t> to;
  bool vertical = false;
  switch (key) {
    case VK_LEFT:
      if (ctrl) {
        to = text_view::PreviousWordStart(buffer_, caret_);
      } else {
        to = selection.length > 0 && !shift ? selection.start
                                            : text_view::PreviousStop(buffer_, caret_);
      }
      break;
    case VK_RIGHT:
      if (ctrl) {
        to = text_view::NextWordStart(buffer_, caret_);
      } else {
        to =
            selection.length > 0 && !shift ? selection.End() : text_view::NextStop(buffer_, caret_);
      }
      break;
    case VK_UP:
      if (ctrl) return false;
      to = at.line > 0 ? toLine(at.line - 1) : 0;
      vertical = true;
      break;
    case VK_DOWN:
      if (ctrl) return false;
      to = at.line < last ? toLine(at.line + 1) : buffer_.Length();
      vertical = true;
      break;
    case VK_HOME:
      to = ctrl ? 0 : buffer_.LineStart(at.line);
      break;
    case VK_END:
      to = ctrl ? buffer_.Length() : buffer_.LineEnd(at.line);
      break;
    case VK_PRIOR: {
      const std::size_t line = at.line > page ? at.line - page : 0;
      ScrollTo(firstLine_ > page ? firstLine_ - page : 0, scrollX_);
      to = line == at.line ? 0 : toLine(line);
      vertical = true;
      break;
    }
    case VK_NEXT: {
      const std::size_t line = std::min(last, at.line + page);
      ScrollTo(firstLine_ + page, scrollX_);
      to = line == at.line ? buffer_.Length() : toLine(line);
      vertical = true;
      break;
    }
    case VK_DELETE:
      if (shift && !ctrl) {
        Cut();
      } else if (!readOnly_) {
        Erase(caret_, ctrl ? text_view::NextWordStart(buffer_, caret_)
                           : text_view::NextStop(buffer_, caret_));
      }
      return true;
    case VK_INSERT:
      if (ctrl && !shift) Copy();
      if (shift && !ctrl) Paste();
      return ctrl != shift;
    default:
      break;
  }
  if (to) {
    MoveCaret(*to, shift);
    // Only Up and Down keep aiming at the x they started from; any other move starts afresh.
    wantedX_ = vertical ? wanted : std::nullopt;
    return true;
  }
  if (!ctrl) return false;
  switch (key) {
    case 'A':
      Select(0, buffer_.Length());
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
      if (!readOnly_) shift ? Redo() : Undo();
      return true;
    case 'Y':
      if (!readOnly_) Redo();
      return true;
    default:
      return false;
  }
}

void TextView::OnChar(wchar_t c) {
  HideBalloon();
  if (readOnly_) return;
  switch (c) {
    case L'\b':
      Erase(text_view::PreviousStop(buffer_, caret_), caret_);
      return;
    case 0x7F:  // Ctrl+Backspace
      Erase(text_view::PreviousWordStart(buffer_, caret_), caret_);
      return;
    case L'\t':
      Type(u"\t");
      return;
    case L'\r': {
      const std::u16string lineBreak(LineBreak());
      Type(lineBreak);
      return;
    }
    default:
      break;
  }
  // The other control characters come from Ctrl with a letter, the keys of commands.
  if (c < 0x20) return;
  const char16_t unit = static_cast<char16_t>(c);
  Type(std::u16string_view(&unit, 1));
}

void TextView::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(hwnd_, bar, &info);
  if (bar == SB_VERT) {
    const auto page = static_cast<long long>(VisibleLines());
    long long first = static_cast<long long>(firstLine_);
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
        first = static_cast<long long>(buffer_.LineCount());
        break;
      default:
        return;
    }
    ScrollTo(static_cast<std::size_t>(std::max(0LL, first)), scrollX_);
    return;
  }
  const RECT client = Client();
  const int page = std::max<int>(1, client.right - client.left);
  int x = scrollX_;
  switch (request) {
    case SB_LINELEFT:
      x -= 2 * averageWidth_;
      break;
    case SB_LINERIGHT:
      x += 2 * averageWidth_;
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
      x = INT_MAX / 2;
      break;
    default:
      return;
  }
  ScrollTo(firstLine_, x);
}

void TextView::OnWheel(int delta) {
  UINT perNotch = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  if (perNotch == WHEEL_PAGESCROLL) perNotch = static_cast<UINT>(VisibleLines());
  if (perNotch == 0) return;
  wheelRest_ += delta;
  const int lines = wheelRest_ * static_cast<int>(perNotch) / WHEEL_DELTA;
  if (lines == 0) return;
  wheelRest_ -= lines * WHEEL_DELTA / static_cast<int>(perNotch);
  const long long first = static_cast<long long>(firstLine_) - lines;
  ScrollTo(static_cast<std::size_t>(std::max(0LL, first)), scrollX_);
}

void TextView::OnContextMenu(LPARAM at) {
  HideBalloon();
  if (::GetFocus() != hwnd_) ::SetFocus(hwnd_);
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {
    // From the keyboard: at the caret.
    point = CaretPoint();
    point.y += lineHeight_;
    ::ClientToScreen(hwnd_, &point);
  }
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  const bool selected = Selection().length > 0;
  const auto add = [menu](UINT id, const wchar_t* label, bool enabled) {
    ::AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, label);
  };
  add(kUndo, L"&Undo", !readOnly_ && buffer_.CanUndo());
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kCut, L"Cu&t", !readOnly_ && selected);
  add(kCopy, L"&Copy", selected);
  add(kPaste, L"&Paste", !readOnly_);
  add(kDelete, L"&Delete", !readOnly_ && selected);
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAll, L"Select &All", buffer_.Length() > 0);
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, hwnd_, nullptr));
  ::DestroyMenu(menu);
  switch (chosen) {
    case kUndo:
      if (!readOnly_) Undo();
      break;
    case kCut:
      Cut();
      break;
    case kCopy:
      Copy();
      break;
    case kPaste:
      Paste();
      break;
    case kDelete:
      Clear();
      break;
    case kSelectAll:
      Select(0, buffer_.Length());
      break;
    default:
      break;
  }
}

// ---- painting -----------------------------------------------------------------------------

void TextView::Paint(HDC dc, const RECT& area) {
  // The parent decides the colours, as it does for the edit control: a read-only box asks as
  // a static control does.
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(::GetParent(hwnd_), readOnly_ ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  if (!brush) brush = ::GetSysColorBrush(readOnly_ ? COLOR_BTNFACE : COLOR_WINDOW);
  ::FillRect(dc, &area, brush);
  ::SelectObject(dc, font_);
  ::SetBkMode(dc, TRANSPARENT);
  const std::size_t lines = buffer_.LineCount();
  for (std::size_t line = firstLine_; line < lines; ++line) {
    const int top = LineTop(line);
    if (top >= area.bottom) break;
    if (top + lineHeight_ <= area.top) continue;
    PaintLine(dc, line, top, area);
  }
}

void TextView::PaintLine(HDC dc, std::size_t line, int top, const RECT& area) {
  const int originX = kMarginX - scrollX_;
  const int left = static_cast<int>(area.left) - originX;
  const int right = static_cast<int>(area.right) - originX;
  const std::size_t lineStart = buffer_.LineStart(line);
  const std::size_t lineEnd = buffer_.LineEnd(line);
  const text::Range selection = Selection();
  std::size_t selectedFrom = 0;
  std::size_t selectedTo = 0;
  if (selection.length > 0 && selection.start <= lineEnd && selection.End() > lineStart) {
    selectedFrom = std::max(selection.start, lineStart) - lineStart;
    selectedTo = std::min(selection.End(), lineEnd) - lineStart;
  }
  const COLORREF textColour = ::GetTextColor(dc);
  const COLORREF selectedColour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  HBRUSH highlight = ::GetSysColorBrush(COLOR_HIGHLIGHT);

  std::wstring run;
  std::vector<INT> advances;
  int runX = 0;
  bool runSelected = false;
  const auto flush = [&] {
    if (run.empty()) return;
    ::SetTextColor(dc, runSelected ? selectedColour : textColour);
    ::ExtTextOutW(dc, originX + runX, top, 0, nullptr, run.data(), static_cast<UINT>(run.size()),
                  advances.data());
    run.clear();
    advances.clear();
  };
  int endX = 0;
  WalkFromX(line, left, [&](const Cell& cell) {
    if (cell.x > right) return false;
    const bool selected = cell.column >= selectedFrom && cell.column < selectedTo;
    if (selected) {
      const RECT box{originX + cell.x, top, originX + cell.x + cell.width, top + lineHeight_};
      ::FillRect(dc, &box, highlight);
    }
    if (cell.kind == CellKind::Text) {
      if (!run.empty() && selected != runSelected) flush();
      if (run.empty()) {
        runX = cell.x;
        runSelected = selected;
      }
      run.push_back(static_cast<wchar_t>(cell.units[0]));
      advances.push_back(cell.width);
      if (cell.length == 2) {
        run.push_back(static_cast<wchar_t>(cell.units[1]));
        advances.push_back(0);
      }
    } else {
      flush();
      if (cell.kind == CellKind::Placeholder) {
        const COLORREF colour = selected ? selectedColour : ::GetSysColor(COLOR_GRAYTEXT);
        RECT box{originX + cell.x + 1, top + 1, originX + cell.x + cell.width - 1,
                 top + lineHeight_ - 1};
        HBRUSH frame = ::CreateSolidBrush(colour);
        ::FrameRect(dc, &box, frame);
        ::DeleteObject(frame);
        std::wstring label = PlaceholderLabel(cell.units[0]);
        ::SelectObject(dc, smallFont_);
        ::SetTextColor(dc, colour);
        ::DrawTextW(dc, label.data(), static_cast<int>(label.size()), &box,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, font_);
      }
    }
    endX = cell.x + cell.width;
    return true;
  });
  flush();
  ::SetTextColor(dc, textColour);
  NoteWidth(endX);
  // A selected line break shows as a space's width past the line's end.
  if (selection.length > 0 && selection.start <= lineEnd && selection.End() > lineEnd &&
      line + 1 < buffer_.LineCount()) {
    const int x = originX + X(line, lineEnd - lineStart);
    if (x < area.right) {
      const RECT box{x, top, x + CharWidth(u' '), top + lineHeight_};
      ::FillRect(dc, &box, highlight);
    }
  }
}

// ---- the balloon tip ----------------------------------------------------------------------

LRESULT TextView::ShowBalloon(LPARAM record) {
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(record);
  if (!tip || tip->cbStruct != sizeof(EDITBALLOONTIP)) return FALSE;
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
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = const_cast<LPWSTR>(tip->pszText ? tip->pszText : L"");
  ::SendMessageW(balloon_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(balloon_, TTM_SETTITLEW, static_cast<WPARAM>(tip->ttiIcon),
                 reinterpret_cast<LPARAM>(tip->pszTitle ? tip->pszTitle : L""));
  POINT at = CaretPoint();
  at.y += lineHeight_;
  ::ClientToScreen(hwnd_, &at);
  ::SendMessageW(balloon_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
  ::SendMessageW(balloon_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  ::SetTimer(hwnd_, kBalloonTimer, kBalloonTimeout, nullptr);
  return TRUE;
}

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
      if (LOWORD(lParam)) ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(hwnd_, &paint);
      // Drawn off screen first, so that nothing flickers while lines are drawn over their
      // background.
      const RECT client = Client();
      HDC memory = ::CreateCompatibleDC(dc);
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
        Paint(dc, paint.rcPaint);
      }
      if (bitmap) ::DeleteObject(bitmap);
      if (memory) ::DeleteDC(memory);
      ::EndPaint(hwnd_, &paint);
      return 0;
    }
    case WM_SIZE:
      UpdateScrollBars();
      ScrollTo(firstLine_, scrollX_);
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      ::CreateCaret(hwnd_, nullptr, kCaretWidth, lineHeight_);
      PlaceCaret();
      ::ShowCaret(hwnd_);
      if (accessibility_) accessibility_->FocusGained();
      return 0;
    case WM_KILLFOCUS:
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
      if (!readOnly_ || !tab) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      HideBalloon();
      if (::GetFocus() != hwnd_) ::SetFocus(hwnd_);
      ::SetCapture(hwnd_);
      selectingByMouse_ = true;
      selectingWords_ = false;
      wantedX_.reset();
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      MoveCaret(OffsetAt(at), (wParam & MK_SHIFT) != 0);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      clickedWord_ = text_view::WordAt(buffer_, OffsetAt(at));
      ::SetCapture(hwnd_);
      selectingByMouse_ = true;
      selectingWords_ = true;
      Select(clickedWord_.start, clickedWord_.End());
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!selectingByMouse_ || !(wParam & MK_LBUTTON)) return 0;
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const std::size_t offset = OffsetAt(at);
      if (!selectingWords_) {
        MoveCaret(offset, true);
        return 0;
      }
      const text::Range word = text_view::WordAt(buffer_, offset);
      if (offset < clickedWord_.start) {
        SetSelectionQuietly(clickedWord_.End(), word.start);
      } else {
        SetSelectionQuietly(clickedWord_.start, std::max(word.End(), clickedWord_.End()));
      }
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      EnsureCaretVisible();
      return 0;
    }
    case WM_LBUTTONUP:
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
      selectingByMouse_ = false;
      selectingWords_ = false;
      return 0;
    case WM_CAPTURECHANGED:
      selectingByMouse_ = false;
      selectingWords_ = false;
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
      if (wParam == kBalloonTimer) HideBalloon();
      return 0;
    case WM_GETOBJECT:
      if (accessibility_) {
        if (const auto answer = accessibility_->OnGetObject(wParam, lParam)) return *answer;
      }
      break;

    // What other code and other programs read and drive a text box with.
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(buffer_.Length());
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      const std::size_t count = std::min<std::size_t>(wParam - 1, buffer_.Length());
      std::size_t written = 0;
      buffer_.Read({0, count}, [&](std::u16string_view chunk) {
        std::copy(chunk.begin(), chunk.end(), out + written);
        written += chunk.size();
        return true;
      });
      out[written] = L'\0';
      return static_cast<LRESULT>(written);
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      Load(text::TextBuffer(text ? std::u16string_view(text) : std::u16string_view()));
      return TRUE;
    }
    case EM_GETSEL: {
      const text::Range selection = Selection();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selection.start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selection.End());
      if (selection.End() > 0xFFFF) return -1;
      return MAKELRESULT(selection.start, selection.End());
    }
    case EM_SETSEL: {
      // As the edit control takes it: without scrolling (EM_SCROLLCARET does that), so that
      // the dialog keys' select-all on Tab leaves the view where it was.
      const auto start = static_cast<INT>(wParam);
      const auto end = static_cast<INT>(lParam);
      if (start < 0) {
        Select(caret_, caret_, Scroll::Stay);  // deselects, the caret stays
      } else if (end < 0) {
        Select(static_cast<std::size_t>(start), buffer_.Length(), Scroll::Stay);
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
      return static_cast<LRESULT>(buffer_.LineCount());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(firstLine_);
    case EM_SETREADONLY:
      SetReadOnly(wParam != 0);
      return TRUE;
    case EM_CANUNDO:
      return buffer_.CanUndo();
    case EM_UNDO:
    case WM_UNDO:
      return Undo();
    case EM_EMPTYUNDOBUFFER:
      buffer_.ClearHistory();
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
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace win::win32
