#pragma once
// A multi-line text box of our own over the editor's text engine, for boxes whose lines run on
// (no wrapping). The platform's edit control cannot hold U+0000 and slows down with the size of
// its text; this window holds every code unit exactly and lays out only the visible lines (on a
// long line, only the visible stretches of it). What the view decides lives in the shared core
// (text_view/view_core.h); this face translates the window's messages into it, paints, places
// the system caret and plugs in Uniscribe for the layout of a line and the input method (IME)
// for composition shown inline.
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
#include <vector>

#include "text/text_buffer.h"
#include "text_view/view_core.h"
#include "uniscribe_shaper.h"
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

  const text::TextBuffer& Buffer() const { return core_.Buffer(); }
  // Takes the document whole: caret at its start, scrolled to the top, nothing to undo.
  void Load(text::TextBuffer buffer);

  text::Range Selection() const { return core_.Selection(); }
  std::size_t Anchor() const { return core_.Anchor(); }
  std::size_t Caret() const { return core_.Caret(); }
  // The input method's composition shown at the caret, and the attribute (ATTR_*) of each of
  // its code units.
  const text_view::PreEdit& Composition() const { return core_.PreEditState(); }
  const std::vector<BYTE>& Clauses() const { return clauses_; }
  std::u16string SelectedText() const { return core_.SelectedText(); }
  // Offsets are snapped to caret stops and clamped to the text; the caret is scrolled into view
  // unless told otherwise.
  enum class Scroll { ToCaret, Stay };
  void Select(std::size_t anchor, std::size_t caret, Scroll scroll = Scroll::ToCaret);
  // Read-only stops the user only: this works on a read-only view as well.
  void ReplaceSelection(std::u16string_view text, text::EditKind kind);

  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return core_.ReadOnly(); }
  // Whether long work runs, whose sign this shows: an edit that reaches the view past its input
  // filter (an input method's result, an assistive program's value) is refused then.
  bool RefusesEditWhileWorking();
  // The owner's Cut, Copy and Paste, run in place of the built-in ones where given.
  void SetClipboardCommands(ClipboardCommands commands) { commands_ = std::move(commands); }

  // Where the glyphs of the character at an offset are drawn in the client area, in pixels
  // (the first part of it, should a ligature or a run's edge split it).
  RECT CharacterBox(std::size_t offset);

  // For screen readers (text_view_access.h).
  // The caret's place in the client area, in pixels: its top left (the system caret's).
  POINT CaretPoint();
  POINT PointOf(std::size_t offset);
  int LineHeight() const { return shaper_.LineHeight(); }
  std::size_t OffsetAt(POINT point);
  std::size_t FirstVisibleLine() const { return scroll_.firstLine; }
  void ScrollToLine(std::size_t line);
  void SetAccessibility(std::unique_ptr<TextViewAccessibility> accessibility);

 private:
  static LRESULT CALLBACK Proc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Geometry.
  void SetFont(HFONT font);
  RECT Client() const;
  text_view::ViewSize Size() const;
  std::size_t VisibleLines() const;
  int OriginX() const;
  int LineTop(std::size_t line) const;
  std::size_t LineAtY(int y) const;
  void UpdateScrollBars();
  void ScrollTo(std::size_t firstLine, double left);
  void EnsureCaretVisible();
  void PlaceCaret();

  // Editing.
  void SelectionMoved();
  void AfterEdit(bool withinLine);
  void Erase(text_view::Erase erase);
  void Type(std::u16string_view text);
  bool Undo();
  bool Redo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void CopyToClipboard();
  void Run(text_view::Command command);

  // Input.
  bool OnKeyDown(WPARAM key);
  void OnChar(wchar_t c);
  void OnPress(LPARAM at, WPARAM keys, int clicks);
  void OnDrag(POINT at);
  void OnAutoScroll();
  void OnScroll(int bar, WORD request);
  void OnWheel(int delta);
  void OnContextMenu(LPARAM at);

  // The input method.
  bool OnComposition(LPARAM changed);
  void EndComposition();
  void PlaceCompositionWindow();
  void CommitComposition();

  // Painting.
  void Paint(HDC dc, const RECT& area);
  void PaintLine(HDC dc, std::size_t line, int top, const RECT& area);
  void PaintPlaceholders(HDC dc, const UniscribeLine& layout, int left, int top, bool selected);
  void PaintPreEdit(HDC dc, const UniscribeLine& layout, int left, int top);

  // The balloon tip at the caret.
  LRESULT ShowBalloon(LPARAM record);
  void HideBalloon();

  App& app_;
  ::HWND hwnd_ = nullptr;
  UniscribeShaper shaper_;  // before the core, which keeps a reference to it
  text_view::ViewCore core_{shaper_};
  ClipboardCommands commands_;

  text_view::ScrollPlace scroll_;
  // What the scroll bars were last set to.
  struct ScrollBarState {
    int lines = 0;
    UINT linePage = 0;
    int firstLine = 0;
    int width = 0;
    UINT widthPage = 0;
    int left = 0;
    friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
  };
  std::optional<ScrollBarState> bars_;
  int wheelRest_ = 0;
  bool focused_ = false;
  // A third press soon after a double-click at the same place selects the line.
  DWORD doubleClickTime_ = 0;
  POINT doubleClickAt_{};
  POINT dragAt_{};
  // The clauses of the composition shown, one attribute (ATTR_*) per code unit.
  std::vector<BYTE> clauses_;
  ::HWND balloon_ = nullptr;
  // Last, so that it goes first: it may still ask the view while it lets go of its clients.
  std::unique_ptr<TextViewAccessibility> accessibility_;
};

// The view behind a window of the class; null for any other window.
TextView* TextViewOf(::HWND hwnd);

}  // namespace win::win32
