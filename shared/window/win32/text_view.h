#pragma once
// A multi-line text box of our own over the editor's text engine, for boxes whose lines run on
// (no wrapping). The platform's edit control cannot hold U+0000 and slows down with the size of
// its text; this window holds every code unit exactly and reads and paints only the visible
// lines (on a long line, only the visible stretch of it). CR LF, lone CR and lone LF each show
// as one line break; control and format characters show as small labelled boxes.
//
// It answers the edit control's messages that other code and other programs use to read and
// drive a text box (WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETTEXT, EM_GETSEL, EM_SETSEL,
// EM_REPLACESEL, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO, EM_SHOWBALLOONTIP...) and keeps
// the edit control's style bits (ES_READONLY follows the read-only mode). Internal.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/text_buffer.h"
#include "text_view/caret_moves.h"
#include "window/app.h"
#include "window/controls.h"

namespace win::win32 {

class TextViewAccessibility;

inline constexpr wchar_t kTextViewClass[] = L"OstivTextView";

class TextView {
 public:
  explicit TextView(App& app);
  ~TextView();
  TextView(const TextView&) = delete;
  TextView& operator=(const TextView&) = delete;

  // The window class, registered once per program.
  static void Register(HINSTANCE instance);
  // The view serves this window of the class until the window is destroyed.
  void Attach(::HWND hwnd);
  ::HWND Handle() const { return hwnd_; }

  const text::TextBuffer& Buffer() const { return buffer_; }
  // Takes the document whole: caret at its start, scrolled to the top, nothing to undo.
  void Load(text::TextBuffer buffer);

  text::Range Selection() const;
  std::u16string SelectedText() const;
  // Offsets are snapped to caret stops and clamped to the text; the caret is scrolled into view
  // unless told otherwise.
  enum class Scroll { ToCaret, Stay };
  void Select(std::size_t anchor, std::size_t caret, Scroll scroll = Scroll::ToCaret);
  // Read-only stops the user only: this works on a read-only view as well.
  void ReplaceSelection(std::u16string_view text, text::EditKind kind);

  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  // The owner's Cut, Copy and Paste, run in place of the built-in ones where given.
  void SetClipboardCommands(ClipboardCommands commands) { commands_ = std::move(commands); }

  // The break Enter inserts: the document's most frequent.
  std::u16string_view LineBreak();
  std::size_t FirstVisibleLine() const { return firstLine_; }
  int ScrollX() const { return scrollX_; }
  // The caret's place in the client area, in pixels: its top left.
  POINT CaretPoint();
  std::size_t OffsetAt(POINT point);

  // For screen readers (text_view_access.h).
  std::size_t Caret() const { return caret_; }
  POINT PointOf(std::size_t offset);
  int LineHeight() const { return lineHeight_; }
  void ScrollToLine(std::size_t line);
  void SetAccessibility(std::unique_ptr<TextViewAccessibility> accessibility);

 private:
  enum class CellKind { Text, Tab, Placeholder };
  // One caret stop's worth of a line: a code unit, or a surrogate pair.
  struct Cell {
    CellKind kind = CellKind::Text;
    std::size_t column = 0;
    std::size_t length = 1;
    int x = 0;
    int width = 0;
    char16_t units[2] = {};
  };
  struct Checkpoint {
    std::size_t column;
    int x;
  };
  using CellVisitor = std::function<bool(const Cell&)>;

  static LRESULT CALLBACK Proc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Measuring.
  void SetFont(HFONT font);
  int CharWidth(char16_t c);
  int PairWidth(char16_t high, char16_t low);
  int PlaceholderWidth(char16_t c);
  // Cells of the line from the one holding `fromColumn` (or, given an x, the one under it)
  // until the visitor returns false or the line ends.
  void Walk(std::size_t line, std::size_t fromColumn, const CellVisitor& visit);
  void WalkFromX(std::size_t line, int fromX, const CellVisitor& visit);
  void WalkFrom(std::size_t line, Checkpoint start, const CellVisitor& visit);
  Checkpoint StartFor(std::size_t line, std::optional<std::size_t> column, int x);
  int X(std::size_t line, std::size_t column);
  std::size_t ColumnAt(std::size_t line, int x);
  void ForgetLayout(std::size_t line, std::size_t column);
  void ForgetAllLayout();

  // Geometry.
  RECT Client() const;
  std::size_t VisibleLines() const;
  int LineTop(std::size_t line) const;
  std::size_t LineAtY(int y) const;
  void NoteWidth(int width);
  void UpdateScrollBars();
  void ScrollTo(std::size_t firstLine, int x);
  void EnsureCaretVisible();
  void PlaceCaret();

  // Editing.
  void SetSelectionQuietly(std::size_t anchor, std::size_t caret);
  void MoveCaret(std::size_t to, bool extend);
  text::Range Edit(text::Range range, std::u16string_view text, text::EditKind kind);
  void AfterEdit();
  void AfterUndo(std::optional<text::Range> back);
  void Erase(std::size_t from, std::size_t to);
  void Type(std::u16string_view text);
  bool Undo();
  bool Redo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void CopyToClipboard();

  // Input.
  bool OnKeyDown(WPARAM key);
  void OnChar(wchar_t c);
  void OnScroll(int bar, WORD request);
  void OnWheel(int delta);
  void OnContextMenu(LPARAM at);
  void Paint(HDC dc, const RECT& area);
  void PaintLine(HDC dc, std::size_t line, int top, const RECT& area);

  // The balloon tip at the caret.
  LRESULT ShowBalloon(LPARAM record);
  void HideBalloon();

  App& app_;
  ::HWND hwnd_ = nullptr;
  text::TextBuffer buffer_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::optional<int> wantedX_;  // kept across Up and Down through shorter lines
  text_view::DocumentBreak breaks_;
  bool readOnly_ = false;
  ClipboardCommands commands_;

  HFONT font_ = nullptr;
  HFONT smallFont_ = nullptr;  // ours: the placeholders' labels
  HDC measure_ = nullptr;      // a memory DC with the font selected, for measuring
  int lineHeight_ = 16;
  int averageWidth_ = 6;
  int tabStop_ = 48;
  std::vector<int> widths_;  // of every BMP unit measured so far; -1 unmeasured
  std::unordered_map<char32_t, int> pairWidths_;
  std::unordered_map<char16_t, int> placeholderWidths_;
  // X positions of long lines at intervals, so the caret and painting on a line of a million
  // units read only a stretch of it.
  std::unordered_map<std::size_t, std::vector<Checkpoint>> checkpoints_;
  int widest_ = 0;  // the widest line seen: measuring every line of a large file costs too much

  std::size_t firstLine_ = 0;
  int scrollX_ = 0;
  int wheelRest_ = 0;
  bool focused_ = false;
  bool selectingByMouse_ = false;
  bool selectingWords_ = false;
  text::Range clickedWord_;
  ::HWND balloon_ = nullptr;
  // Last, so that it goes first: it may still ask the view while it lets go of its clients.
  std::unique_ptr<TextViewAccessibility> accessibility_;
};

// The view behind a window of the class; null for any other window.
TextView* TextViewOf(::HWND hwnd);

}  // namespace win::win32
