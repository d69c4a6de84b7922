// The multi-line box whose lines run on, over the text engine, with the focus: the keys, mouse,
// scroll bars and menu as the message loop delivers them.
#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "during_long_work.h"
#include "keys.h"
#include "test_app.h"
#include "text/text_buffer.h"
#include "text_view_cases.h"
#include "win32/test_access.h"
#include "win32/text_view.h"
#include "window/clipboard.h"
#include "window/controls.h"
#include "window/window_messages.h"

namespace {

using ostiv::test::ChooseFromContextMenu;
using ostiv::test::HeldKeys;
using ostiv::test::PostKey;
using ostiv::test::RunOnBoxOptions;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

SCROLLINFO Bar(HWND view, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  EXPECT_TRUE(GetScrollInfo(view, bar, &info));
  return info;
}

// The box with the focus in a shown window, its keys delivered by the message loop.
struct ViewFixture : Win32WindowTest {
  win::TextBox* box = nullptr;
  HWND view = nullptr;

  void Make(const win::TextBoxOptions& options, std::u16string_view text) {
    box = win::AddTextBox(window, options);
    view = win::test::HandleOf(box);
    win::SetText(box, text);
    win::SetFocus(box);
    ShowAndPaint();
    ASSERT_TRUE(ostiv::test::DeliverUntil([this] { return GetFocus() == view; }));
  }

  void Key(UINT key, std::initializer_list<BYTE> held = {}) {
    HeldKeys keys(held);
    PostKey(view, key);
    win::ProcessPendingEvents(TestApp());
  }

  void Type(std::u16string_view text) {
    for (char16_t c : text) PostMessageW(view, WM_CHAR, c, 1);
    win::ProcessPendingEvents(TestApp());
  }

  win::TextRange Sel() const { return win::Selection(box); }

  // The box's font as it was given, for placing the mouse.
  int LineHeight() const {
    HDC dc = GetDC(view);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(view, dc);
    return metrics.tmHeight;
  }

  int Extent(const wchar_t* text) const {
    HDC dc = GetDC(view);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(view, dc);
    return size.cx;
  }

  void Mouse(UINT message, int x, int y, WPARAM keys) {
    PostMessageW(view, message, keys, MAKELPARAM(x, y));
    win::ProcessPendingEvents(TestApp());
  }
};

TEST_F(ViewFixture, TypingInsertsAtTheCaretAndEnterTheDocumentsBreak) {
  Make(RunOnBoxOptions(), u"one\ntwo\nthree\r\n");
  win::SetSelection(box, {3, 0});
  Type(u"!");
  Key(VK_RETURN);  // through TranslateMessage: WM_CHAR CR
  Type(u"x\tz");
  Key(VK_BACK);
  EXPECT_EQ(win::Text(box), u"one!\nx\t\ntwo\nthree\r\n") << "LF is the most frequent break";
  Key(VK_DELETE);  // the LF after the tab
  EXPECT_EQ(win::Text(box), u"one!\nx\ttwo\nthree\r\n");

  // A new document's break is CR LF; a surrogate pair typed unit by unit is one character.
  win::SetText(box, u"");
  Key(VK_RETURN);
  Type(u"\U0001F600");
  EXPECT_EQ(win::Text(box), u"\r\n\U0001F600");
  Key(VK_BACK);
  EXPECT_EQ(win::Text(box), u"\r\n") << "Backspace takes the pair whole";
  Key(VK_BACK);
  EXPECT_EQ(win::Text(box), u"") << "and a CR LF whole";
}

TEST_F(ViewFixture, KeysMoveAndSelect) {
  // "alpha beta" 0-10, CR LF, "gamma" 12-17, CR LF, an empty line at 19, CR LF, then the first
  // line again with a word more from 21 to 37.
  Make(RunOnBoxOptions(), u"alpha beta\r\ngamma\r\n\r\nalpha beta gamma");
  struct Step {
    UINT key;
    std::initializer_list<BYTE> held;
    win::TextRange after;
  };
  const Step steps[] = {
      {VK_RIGHT, {VK_SHIFT}, {0, 1}},
      {VK_RIGHT, {VK_SHIFT, VK_CONTROL}, {0, 6}},  // by word, to the next word's start
      {VK_END, {VK_SHIFT}, {0, 10}},
      {VK_RIGHT, {}, {10, 0}},  // a selection collapses to its end
      {VK_RIGHT, {}, {12, 0}},  // over CR LF in one key
      {VK_LEFT, {}, {10, 0}},
      {VK_DOWN, {}, {17, 0}},  // to the shorter line's end
      {VK_DOWN, {}, {19, 0}},
      {VK_DOWN, {}, {31, 0}},  // back at the x that Up and Down started from
      {VK_HOME, {VK_SHIFT}, {21, 10}},
      {VK_HOME, {VK_CONTROL}, {0, 0}},
      {VK_END, {VK_CONTROL, VK_SHIFT}, {0, 37}},
      {VK_LEFT, {VK_CONTROL}, {32, 0}},  // from the caret, not the selection
      {VK_PRIOR, {}, {10, 0}},           // the first line, as near the caret's x as it goes
      {VK_NEXT, {VK_SHIFT}, {10, 22}},   // and back to that x
  };
  for (const Step& step : steps) {
    Key(step.key, step.held);
    EXPECT_EQ(Sel(), step.after) << "after key " << step.key << " (" << step.held.size()
                                 << " held)";
  }
  // Ctrl+A selects everything, and the selection reads back through the edit control's message.
  Key('A', {VK_CONTROL});
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 37u);
}

TEST_F(ViewFixture, MouseClicksDragsAndDoubleClicks) {
  Make(RunOnBoxOptions(), u"hello world\r\nsecond line");
  const int line = LineHeight();
  const int secondRow = line + line / 2;
  // A click far right of a line's end puts the caret at the end; one left of the text at its
  // start.
  Mouse(WM_LBUTTONDOWN, 1000, line / 2, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 1000, line / 2, 0);
  EXPECT_EQ(Sel(), (win::TextRange{11, 0}));
  EXPECT_EQ(GetFocus(), view);

  // Drag from the start of the first line to the end of the second.
  Mouse(WM_LBUTTONDOWN, 0, line / 2, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 1000, secondRow, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 1000, secondRow, 0);
  EXPECT_EQ(Sel(), (win::TextRange{0, 24}));
  EXPECT_EQ(win::SelectedText(box), u"hello world\r\nsecond line");

  // Shift+click keeps the anchor.
  Mouse(WM_LBUTTONDOWN, 0, secondRow, MK_LBUTTON | MK_SHIFT);
  Mouse(WM_LBUTTONUP, 0, secondRow, 0);
  EXPECT_EQ(Sel(), (win::TextRange{0, 13}));

  // A double-click in "world" selects the word; in the margin between words, the space.
  const int insideWorld = 2 + Extent(L"hello wo");
  Mouse(WM_LBUTTONDOWN, insideWorld, line / 2, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, insideWorld, line / 2, 0);
  Mouse(WM_LBUTTONDBLCLK, insideWorld, line / 2, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, insideWorld, line / 2, 0);
  EXPECT_EQ(win::SelectedText(box), u"world");
}

TEST_F(ViewFixture, UndoAndRedoGoByStep) {
  Make(RunOnBoxOptions(), u"start");
  win::SetSelection(box, {5, 0});
  Type(u" typed");
  win::ReplaceSelection(box, u" replaced");
  Key(VK_BACK);
  EXPECT_EQ(win::Text(box), u"start typed replace");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"start typed replaced") << "the deletion";
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"start typed") << "the replacement, one step";
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"start") << "the run of typing, one step";
  EXPECT_FALSE(SendMessageW(view, EM_CANUNDO, 0, 0));
  Key('Y', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"start typed");
  EXPECT_EQ(win::SelectedText(box), u" typed") << "what came back is selected";
  // Loading a document leaves nothing to undo.
  win::SetText(box, u"new");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"new");
}

TEST_F(ViewFixture, ReadOnlyRefusesTheUserButNotTheProgram) {
  win::TextBoxOptions options = RunOnBoxOptions();
  options.locked = true;
  Make(options, u"00-11-22");
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & ES_READONLY);
  win::SetSelection(box, {8, 0});
  Type(u"x\b");
  Key(VK_RETURN);
  Key(VK_BACK);
  Key(VK_DELETE, {VK_SHIFT});
  SendMessageW(view, WM_PASTE, 0, 0);
  SendMessageW(view, WM_CLEAR, 0, 0);
  EXPECT_EQ(win::Text(box), u"00-11-22");
  // Moving, selecting and copying work.
  Key(VK_LEFT, {VK_SHIFT});
  Key(VK_LEFT, {VK_SHIFT});
  EXPECT_EQ(win::SelectedText(box), u"22");
  Key('C', {VK_CONTROL});
  EXPECT_EQ(win::SystemClipboard(TestApp()).getText(), u"22");
  win::ReplaceSelection(box, u"AA");
  EXPECT_EQ(win::Text(box), u"00-11-AA");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"00-11-AA") << "no undo for the user either";
}

TEST_F(ViewFixture, ScrollsToTheEndOfALongDocumentPastSixteenBits) {
  constexpr std::size_t kLines = 100'000;
  std::u16string text;
  for (std::size_t i = 0; i < kLines; ++i) text += u"line " + std::u16string(i % 7, u'x') + u"\r\n";
  text += u"last";
  Make(RunOnBoxOptions(), u"");
  win::SetText(box, text::TextBuffer(text));
  // Selected whole as the dialog keys do on Tab: the view stays until asked to scroll.
  SendMessageW(view, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(), (win::TextRange{0, text.size()}));
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageW(view, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  Key(VK_END, {VK_CONTROL});
  EXPECT_EQ(Sel(), (win::TextRange{text.size(), 0}));
  const SCROLLINFO info = Bar(view, SB_VERT);
  EXPECT_EQ(info.nMax, static_cast<int>(kLines));
  const auto first = static_cast<std::size_t>(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_EQ(first, kLines + 1 - info.nPage) << "the last line at the bottom";
  EXPECT_EQ(static_cast<std::size_t>(info.nPos), first) << "the bar holds more than 16 bits";
  // The caret is on screen, on the last row that fits.
  POINT caret{};
  GetCaretPos(&caret);
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_GE(caret.y, 0);
  EXPECT_LE(caret.y + LineHeight(), client.bottom);

  // The bar, the wheel and the keys scroll from there.
  SendMessageW(view, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(first - 1));
  SendMessageW(view, WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0),
            static_cast<LRESULT>(first - 1 - info.nPage));
  SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(perNotch));
  SendMessageW(view, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(first));
  Key(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the caret is kept in view";
}

TEST_F(ViewFixture, ALongLineScrollsSidewaysToTheCaret) {
  const std::u16string line(200'000, u'w');
  Make(RunOnBoxOptions(), line + u"\r\nshort");
  Key(VK_END);
  EXPECT_EQ(Sel(), (win::TextRange{line.size(), 0}));
  SCROLLINFO info = Bar(view, SB_HORZ);
  EXPECT_GT(info.nPos, 0);
  EXPECT_GE(info.nMax, info.nPos + static_cast<int>(info.nPage) - 1);
  POINT caret{};
  GetCaretPos(&caret);
  RECT client{};
  GetClientRect(view, &client);
  EXPECT_GE(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  Key(VK_DOWN);
  EXPECT_EQ(Sel(), (win::TextRange{line.size() + 7, 0})) << "the end of the short line";
  info = Bar(view, SB_HORZ);
  GetCaretPos(&caret);
  EXPECT_GE(caret.x, 0) << "scrolled back to it";
  EXPECT_LT(caret.x, client.right);
  EXPECT_LT(info.nPos, client.right);
}

TEST_F(ViewFixture, PaintsControlCharactersAsBoxesAndTheSelectionHighlighted) {
  Make(RunOnBoxOptions(), u"");
  const int row = LineHeight() / 2;
  // Whether the row through the first line shows the colour anywhere in its first pixels.
  const auto rowShows = [&](COLORREF colour) {
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    for (int x = 0; x < 80; ++x) {
      if (ostiv::test::PixelAt(view, x, row) == colour) return true;
    }
    return false;
  };
  const COLORREF frame = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  ASSERT_FALSE(rowShows(frame));
  ASSERT_FALSE(rowShows(highlight));
  win::SetText(box, std::u16string(u"a\0b", 3));
  EXPECT_TRUE(rowShows(frame)) << "the NUL is drawn as a framed box";
  win::SetSelection(box, {0, 3});
  EXPECT_TRUE(rowShows(highlight));
}

TEST_F(ViewFixture, TheRightClickMenuRunsTheOwnersClipboardCommands) {
  Make(RunOnBoxOptions(), u"abc");
  std::vector<std::string> ran;
  win::SetClipboardCommands(box, {[&] { ran.push_back("cut"); }, [&] { ran.push_back("copy"); },
                                  [&] { ran.push_back("paste"); }});
  win::SetSelection(box, {0, 2});
  for (wchar_t key : {L't', L'c', L'p'}) ASSERT_TRUE(ChooseFromContextMenu(view, key));
  EXPECT_EQ(ran, (std::vector<std::string>{"cut", "copy", "paste"}));
  EXPECT_EQ(win::Text(box), u"abc") << "the built-in commands did not run";

  // Its own Delete, Select All and Undo.
  ASSERT_TRUE(ChooseFromContextMenu(view, L'd'));
  EXPECT_EQ(win::Text(box), u"c");
  ASSERT_TRUE(ChooseFromContextMenu(view, L'a'));
  EXPECT_EQ(Sel(), (win::TextRange{0, 1}));
  ASSERT_TRUE(ChooseFromContextMenu(view, L'u'));
  EXPECT_EQ(win::Text(box), u"abc");

  // Without the owner's: the built-in ones, through the system clipboard.
  win::SetClipboardCommands(box, {});
  win::SetSelection(box, {1, 2});
  ASSERT_TRUE(ChooseFromContextMenu(view, L't'));
  EXPECT_EQ(win::Text(box), u"a");
  EXPECT_EQ(win::SystemClipboard(TestApp()).getText(), u"bc");
  ASSERT_TRUE(ChooseFromContextMenu(view, L'p'));
  ASSERT_TRUE(ChooseFromContextMenu(view, L'p'));
  EXPECT_EQ(win::Text(box), u"abcbc");
}

TEST_F(ViewFixture, BalloonTipShowsAtTheCaretUntilTheUserTypes) {
  Make(RunOnBoxOptions(), u"text");
  const std::u16string title = u"Enter text";
  const std::u16string body = u"Enter any text you want into the textbox";
  const win::EDITBALLOONTIP tip{win::EDITBALLOONTIP_SIZE32, title.c_str(), body.c_str(), TTI_INFO};
  const auto shownTip = [] {
    HWND found = nullptr;
    while ((found = FindWindowExW(nullptr, found, TOOLTIPS_CLASSW, nullptr))) {
      DWORD process = 0;
      GetWindowThreadProcessId(found, &process);
      if (process == GetCurrentProcessId() && IsWindowVisible(found)) return found;
    }
    return HWND{};
  };
  EXPECT_EQ(win::SendMessageA(win::WindowHandle(box), EM_SHOWBALLOONTIP, 0,
                              reinterpret_cast<win::LPARAM>(&tip)),
            1);
  win::ProcessPendingEvents(TestApp());
  HWND shown = shownTip();
  ASSERT_NE(shown, nullptr);
  Type(u"!");
  EXPECT_EQ(shownTip(), nullptr);
}

TEST_F(ViewFixture, TheSidewaysRangeShrinksOnceLongLinesAreGone) {
  const std::u16string line(3'000, u'w');
  Make(RunOnBoxOptions(), u"short\r\n" + line);
  Key(VK_END, {VK_CONTROL});
  const int wide = Bar(view, SB_HORZ).nMax;
  Key(VK_HOME, {VK_CONTROL});
  Key(VK_END, {VK_CONTROL, VK_SHIFT});
  Key(VK_DELETE);  // the long line with the break before it
  Key(VK_END);
  UpdateWindow(view);
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(win::Text(box), u"");
  EXPECT_LT(Bar(view, SB_HORZ).nMax, wide / 10);
}

TEST_F(ViewFixture, ADragHeldBelowTheViewKeepsScrolling) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"line\r\n";
  Make(RunOnBoxOptions(), text);
  RECT client{};
  GetClientRect(view, &client);
  Mouse(WM_LBUTTONDOWN, 5, 2, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 5, client.bottom + 5, MK_LBUTTON);  // then held still
  const LRESULT first = SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_TRUE(ostiv::test::DeliverUntil(
      [&] { return SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0) >= first + 5; }));
  Mouse(WM_LBUTTONUP, 5, client.bottom + 5, 0);
  EXPECT_GT(Sel().length, 5u * 6) << "the selection follows the scrolling";
  const LRESULT stopped = SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0);
  Sleep(200);
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), stopped) << "and stops on release";
}

// The key and mouse table every view runs, under Wine with its Uniscribe.
TEST_F(ViewFixture, SharedKeyAndMouseCases) {
  using text_view_cases::Act;
  Make(RunOnBoxOptions(), u"");
  win::win32::TextView* core = win::win32::TextViewOf(view);
  ASSERT_NE(core, nullptr);
  const auto click = [&](std::size_t at, bool rightHalf, WPARAM keys, int presses) {
    const RECT box = core->CharacterBox(at);
    const int quarter = std::max<int>(1, (box.right - box.left) / 4);
    const int x = rightHalf ? box.right - quarter : box.left + quarter;
    const int y = (box.top + box.bottom) / 2;
    for (int press = 1; press <= presses; ++press) {
      Mouse(press == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON);
      Mouse(WM_LBUTTONUP, x, y, keys);
    }
  };
  for (const text_view_cases::Case& row : text_view_cases::kCases) {
    SCOPED_TRACE(row.name);
    win::SetText(box, row.text);
    for (const text_view_cases::Step& step : row.steps) {
      for (int time = 0; time < step.times; ++time) {
        switch (step.act) {
          case Act::None:
            break;
          case Act::Home:
            Key(VK_HOME);
            break;
          case Act::End:
            Key(VK_END);
            break;
          case Act::Left:
            Key(VK_LEFT);
            break;
          case Act::Right:
            Key(VK_RIGHT);
            break;
          case Act::ShiftLeft:
            Key(VK_LEFT, {VK_SHIFT});
            break;
          case Act::ShiftRight:
            Key(VK_RIGHT, {VK_SHIFT});
            break;
          case Act::CtrlLeft:
            Key(VK_LEFT, {VK_CONTROL});
            break;
          case Act::CtrlRight:
            Key(VK_RIGHT, {VK_CONTROL});
            break;
          case Act::Delete:
            Key(VK_DELETE);
            break;
          case Act::Backspace:
            Key(VK_BACK);
            break;
          case Act::ClickLeftHalf:
            click(step.at, false, 0, 1);
            break;
          case Act::ClickRightHalf:
            click(step.at, true, 0, 1);
            break;
          case Act::ShiftClickRightHalf: {
            HeldKeys shift({VK_SHIFT});
            click(step.at, true, MK_SHIFT, 1);
            break;
          }
          case Act::DoubleClick:
            click(step.at, false, 0, 2);
            break;
          case Act::TripleClick:
            click(step.at, false, 0, 3);
            break;
        }
      }
    }
    EXPECT_EQ(core->Anchor(), row.anchor);
    EXPECT_EQ(core->Caret(), row.caret);
    EXPECT_EQ(win::SelectedText(box), row.selected);
    EXPECT_EQ(win::Text(box), row.after.empty() ? row.text : row.after);
  }
}

// The input method as Wine's own runs it: compositions set through the input context reach the
// view as the IME messages.
struct ImeFixture : ViewFixture {
  HIMC context = nullptr;
  win::win32::TextView* core = nullptr;

  void Start(std::u16string_view text, std::size_t caret, bool locked = false) {
    win::TextBoxOptions options = RunOnBoxOptions();
    options.locked = locked;
    Make(options, text);
    core = win::win32::TextViewOf(view);
    win::SetSelection(box, {caret, 0});
    context = ImmGetContext(view);
    ASSERT_NE(context, nullptr);
  }
  ~ImeFixture() override {
    if (context) ImmReleaseContext(view, context);
  }
  void Compose(const wchar_t* text) {
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text),
                                         static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)),
                                         nullptr, 0));
    win::ProcessPendingEvents(TestApp());
  }
  void Complete() {
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    win::ProcessPendingEvents(TestApp());
  }
  int CaretX() const {
    POINT at{};
    GetCaretPos(&at);
    return at.x;
  }
};

TEST_F(ImeFixture, CompositionShowsInlineAtTheCaretUntilItIsCommitted) {
  Start(u"ab", 1);
  const int before = CaretX();
  Compose(L"\u304B\u306A");
  EXPECT_EQ(core->Composition().text, u"\u304B\u306A");
  // Wine's input method takes new clause attributes (SCS_CHANGEATTR) but reports every unit
  // as input still: only that kind of clause can be seen here.
  EXPECT_EQ(core->Clauses(), (std::vector<BYTE>{ATTR_INPUT, ATTR_INPUT}));
  EXPECT_EQ(win::Text(box), u"ab") << "nothing typed while composing";
  EXPECT_GT(CaretX(), before) << "the caret at the composition's cursor, past its text";
  const RECT b = core->CharacterBox(1);
  EXPECT_GT(b.left, before) << "the rest of the line makes room for the composition";

  // The input method's windows follow the caret.
  POINT caret{};
  GetCaretPos(&caret);
  COMPOSITIONFORM composition{};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
  EXPECT_EQ(composition.ptCurrentPos.x, caret.x);
  EXPECT_EQ(composition.ptCurrentPos.y, caret.y);
  CANDIDATEFORM candidates{};
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidates));
  EXPECT_EQ(candidates.ptCurrentPos.x, caret.x);
  EXPECT_EQ(candidates.ptCurrentPos.y, caret.y + LineHeight());

  Complete();
  EXPECT_FALSE(core->Composition().Active());
  EXPECT_EQ(win::Text(box), u"a\u304B\u306Ab");
  EXPECT_EQ(Sel(), (win::TextRange{3, 0}));
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(win::Text(box), u"ab") << "what was composed is undone as typing";
}

TEST_F(ImeFixture, AClickCommitsTheCompositionWhereItStoodThenMovesTheCaret) {
  Start(u"abc", 1);
  Compose(L"\u304B");
  const RECT end = core->CharacterBox(2);  // "c", after the composition
  Mouse(WM_LBUTTONDOWN, end.right + 1, (end.top + end.bottom) / 2, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, end.right + 1, (end.top + end.bottom) / 2, 0);
  EXPECT_FALSE(core->Composition().Active());
  EXPECT_EQ(win::Text(box), u"a\u304Bbc");
  EXPECT_EQ(Sel(), (win::TextRange{4, 0})) << "the click lands at the end, past the committed text";
}

// While Open, Save or Print works, what the input method commits is refused with the sign of a
// typed key: the text the work's result replaces is not changed without a word.
TEST_F(ImeFixture, WhileLongWorkRunsACommitIsRefusedWithTheSign) {
  Start(u"ab", 1);
  ostiv::test::DuringLongWork(window, [&] {
    Compose(L"\u304B");
    Complete();
    EXPECT_EQ(win::Text(box), u"ab");
    EXPECT_TRUE(ostiv::test::RefusalShown());
  });
  EXPECT_FALSE(core->Composition().Active());
  EXPECT_EQ(win::Text(box), u"ab");
  Compose(L"\u304B");
  Complete();
  EXPECT_EQ(win::Text(box), u"a\u304Bb") << "the input method types again afterwards";
}

TEST_F(ImeFixture, AReadOnlyViewTakesNoComposition) {
  Start(u"ab", 1, true);
  Compose(L"\u304B");
  EXPECT_FALSE(core->Composition().Active());
  Complete();
  EXPECT_EQ(win::Text(box), u"ab");
}

}  // namespace
