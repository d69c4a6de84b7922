// Text boxes on the platform's edit control, read back through its own messages: WM_GETTEXT,
// EM_GETSEL and its styles.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "test_app.h"
#include "text/text_buffer.h"
#include "win32/test_access.h"
#include "window/clipboard.h"
#include "window/controls.h"

namespace {

using ostiv::test::ControlText;
using ostiv::test::Pixels;
using ostiv::test::RectInParent;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// The editor box's place in twips, read as left, top, width and height; the style test below
// compares its pixel width and height with these fields, and it is taller than RunOnBoxOptions'
// default of 3000.
const win::TwipsRect kEditorRect{120, 120, 4455, 4335};

// Each test's box is the run-on kind: multi-line with both scroll bars, placed at kEditorRect.
win::TextBoxOptions EditorOptions() { return ostiv::test::RunOnBoxOptions(kEditorRect); }

// Asks the edit control itself and not the layer, so the answer is its pair of UTF-16 offsets,
// start and end. win::Selection answers with start and length instead, so a selection set as {9,
// 2} reads back here as (9, 11).
std::pair<DWORD, DWORD> ControlSelection(HWND edit) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// The name is both the parameter's suffix in the test name (the lambda under
// INSTANTIATE_TEST_SUITE_P) and all that PrintTo writes on failure, so a 100,000-unit text is
// never printed.
struct TextCase {
  const char* name;
  std::u16string text;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// The per-test window from Win32WindowTest, with one TextCase per instantiation.
class TextBoxText : public Win32WindowTest, public testing::WithParamInterface<TextCase> {};

// Each text goes in twice per kind of box: once by SetText into an empty box and once through
// options.text at creation. All three read-backs (WM_GETTEXT, win::Text, the snapshot's length)
// must match it unit for unit.
TEST_P(TextBoxText, ComesBackCodeUnitForCodeUnitWithTheCaretAtTheStart) {
  // A one-line box must return the same units as a multi-line one, line breaks included.
  for (const bool multiLine : {true, false}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "one line");
    win::TextBoxOptions options = EditorOptions();
    options.multiLine = multiLine;
    win::TextBox* box = win::AddTextBox(window, options);
    HWND edit = win::test::HandleOf(box);
    // The caret is put at the start before the text goes in, and the check below then expects it
    // still at (0, 0) once the text is in.
    win::SetSelection(box, {0, 0});
    win::SetText(box, GetParam().text);
    EXPECT_EQ(ControlText(edit), GetParam().text);
    EXPECT_EQ(win::Text(box), GetParam().text);
    EXPECT_EQ(win::SnapshotText(box).Length(), GetParam().text.size());
    EXPECT_EQ(ControlSelection(edit), std::make_pair(DWORD{0}, DWORD{0}));
    // Set at creation as well.
    options.text = GetParam().text;
    // A second box each round, this one given the text only through the options.
    EXPECT_EQ(ControlText(win::test::HandleOf(win::AddTextBox(window, options))), GetParam().text);
  }
}

// The texts are: nothing; U+FEFF and U+FFFE first, which must be neither dropped nor swapped; lone
// CR, lone LF, CR LF, CR CR LF, U+2028 and U+2029; unpaired surrogates; and 100,000 x's followed
// by a surrogate pair, 100,002 units in all.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBoxText,
    testing::Values(TextCase{"Empty", u""}, TextCase{"ByteOrderMarkFirst", u"\uFEFFabc"},
                    TextCase{"ReversedMarkFirst", u"\uFFFEabc"},
                    TextCase{"EveryLineBreak", u"a\rb\nc\r\nd\r\r\ne\u2028f\u2029"},
                    TextCase{"LoneSurrogates", std::u16string{u'a', 0xD800, u'b', 0xDC00}},
                    TextCase{"BeyondTheDefaultLimit",
                             std::u16string(100'000, u'x') + u"\U0001F600"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Each case lists style bits that must all be set (wanted) and bits that must all be clear
// (unwanted). A multi-line box gets ES_AUTOHSCROLL only when it also has a horizontal bar, and a
// one-line box always gets it.
TEST_F(Win32WindowTest, StylesFollowTheOptions) {
  struct Case {
    bool multiLine;
    win::ScrollBars bars;
    bool locked;
    LONG_PTR wanted;
    LONG_PTR unwanted;
  };
  const Case cases[] = {
      {true, win::ScrollBars::Both, false, ES_MULTILINE | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL,
       ES_READONLY},
      // Without a horizontal bar the lines wrap at the box's edge.
      {true, win::ScrollBars::Vertical, false, ES_MULTILINE | WS_VSCROLL,
       WS_HSCROLL | ES_AUTOHSCROLL},
      {true, win::ScrollBars::None, true, ES_MULTILINE | ES_READONLY,
       WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL},
      {false, win::ScrollBars::None, true, ES_READONLY | ES_AUTOHSCROLL, ES_MULTILINE},
  };
  for (const Case& c : cases) {
    win::TextBoxOptions options = EditorOptions();
    options.multiLine = c.multiLine;
    options.scrollBars = c.bars;
    options.locked = c.locked;
    win::TextBox* box = win::AddTextBox(window, options);
    // The styles the control was created with, read back from the window.
    const LONG_PTR style = GetWindowLongPtrW(win::test::HandleOf(box), GWL_STYLE);
    EXPECT_EQ(style & c.wanted, c.wanted);
    EXPECT_EQ(style & c.unwanted, 0);
    EXPECT_EQ(win::IsLocked(box), c.locked);
    // Twips to pixels at the App's DPI. At 96 DPI, 120 twips are 8 pixels, 4455 are 297 and 4335
    // are 289.
    const RECT rect = RectInParent(win::test::HandleOf(box));
    EXPECT_EQ(rect.left, Pixels(kEditorRect.left));
    EXPECT_EQ(rect.top, Pixels(kEditorRect.top));
    EXPECT_EQ(rect.right - rect.left, Pixels(kEditorRect.width));
    EXPECT_EQ(rect.bottom - rect.top, Pixels(kEditorRect.height));
  }
}

TEST_F(Win32WindowTest, FontIsTheNamedOneAtTheScreensDpi) {
  win::TextBoxOptions options = EditorOptions();
  // Face, size in points and bold, going by what the checks below expect of it.
  options.font = {"Arial", 12, true};
  const auto fontOf = [](win::TextBox* box) {
    LOGFONTW font{};
    // The control answers WM_GETFONT with its HFONT, and GetObjectW describes that font in a
    // LOGFONTW.
    auto handle = reinterpret_cast<HFONT>(SendMessageW(win::test::HandleOf(box), WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
  };
  const LOGFONTW named = fontOf(win::AddTextBox(window, options));
  EXPECT_STREQ(named.lfFaceName, L"Arial");
  // A negative lfHeight is the character height in pixels. At 96 DPI, 240 twips give -16.
  EXPECT_EQ(named.lfHeight, -Pixels(12 * 20)) << "12 points are 240 twips";
  EXPECT_EQ(named.lfWeight, FW_BOLD);
  // No font named: the windows' default.
  const LOGFONTW fallback = fontOf(win::AddTextBox(window, EditorOptions()));
  EXPECT_STREQ(fallback.lfFaceName, L"MS Sans Serif");
}

// Offsets in "one\r\ntwo \U0001F600 three": "two" is [5, 8), the emoji is the two units at 9 and
// 10, and the text is 17 long.
TEST_F(Win32WindowTest, SelectionIsReadReplacedAndClampedThroughTheControl) {
  win::TextBox* box = win::AddTextBox(window, EditorOptions());
  HWND edit = win::test::HandleOf(box);
  win::SetText(box, u"one\r\ntwo \U0001F600 three");
  SendMessageW(edit, EM_SETSEL, 5, 8);
  EXPECT_EQ(win::Selection(box), (win::TextRange{5, 3}));
  EXPECT_EQ(win::SelectedText(box), u"two");

  // The range {9, 2} covers both halves of the surrogate pair, so the selected text is one whole
  // emoji.
  win::SetSelection(box, {9, 2});
  EXPECT_EQ(ControlSelection(edit), std::make_pair(DWORD{9}, DWORD{11}));
  EXPECT_EQ(win::SelectedText(box), u"\U0001F600");
  // The two units replace the two of the emoji, so the length stays 17, and the caret ends at 9 +
  // 2 = 11.
  win::ReplaceSelection(box, u"\uFEFF\r");
  EXPECT_EQ(ControlText(edit), u"one\r\ntwo \uFEFF\r three");
  EXPECT_EQ(ControlSelection(edit), std::make_pair(DWORD{11}, DWORD{11})) << "caret after it";

  // Nothing selected: inserted at the caret.
  win::SetSelection(box, {0, 0});
  // Five units inserted at 0: the text becomes 22 long and the caret goes to 5.
  win::ReplaceSelection(box, u"zero ");
  EXPECT_EQ(ControlText(edit), u"zero one\r\ntwo \uFEFF\r three");
  EXPECT_EQ(win::Selection(box), (win::TextRange{5, 0}));
  EXPECT_EQ(win::SelectedText(box), u"");

  // Ranges past the end stop there.
  win::SetSelection(box, {20, 100});
  // Clamping works on the 22-unit text: {20, 100} keeps its start and is cut to the 2 units left.
  // A start of 500 goes to the end, 22, with nothing selected.
  EXPECT_EQ(win::Selection(box), (win::TextRange{20, 2}));
  win::SetSelection(box, {500, 1});
  EXPECT_EQ(win::Selection(box), (win::TextRange{22, 0}));
}

// Typed characters and pasted text are ignored by a locked box, but ReplaceSelection still edits
// it. In "00-11-22", {3, 2} is "11", which becomes "AA".
TEST_F(Win32WindowTest, LockedBoxRefusesTypingButNotTheProgram) {
  win::TextBoxOptions options = EditorOptions();
  options.locked = true;
  options.text = u"00-11-22";
  win::TextBox* box = win::AddTextBox(window, options);
  HWND edit = win::test::HandleOf(box);
  SendMessageW(edit, WM_CHAR, L'x', 0);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(ControlText(edit), u"00-11-22");
  win::SetSelection(box, {3, 2});
  win::ReplaceSelection(box, u"AA");
  EXPECT_EQ(ControlText(edit), u"00-AA-22");
  // Selecting and copying still work for the user.
  win::SetSelection(box, {0, 2});
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(win::SystemClipboard(TestApp()).getText(), u"00");
}

// Each line is 65 units long, and 32,768 lines make 2,129,920 units (about 4.26 MB). The buffer is
// moved into the box rather than copied as a string.
TEST_F(Win32WindowTest, LargeTextsGoInByMoveAndComeOutInChunks) {
  // Lines of 63 characters and CR LF, about four megabytes of UTF-16 in all.
  std::u16string line(63, u'x');
  line += u"\r\n";
  std::u16string text;
  for (int i = 0; i < 32'768; ++i) text += line;
  text::TextBuffer buffer(text);
  win::TextBox* box = win::AddTextBox(window, EditorOptions());
  win::SetText(box, std::move(buffer));
  EXPECT_EQ(win::SnapshotText(box).Length(), text.size());
  EXPECT_EQ(win::Selection(box), (win::TextRange{0, 0}));
  // Typing and pasting go past the 32 Ki units an edit control takes at first.
  win::SetSelection(box, {text.size(), 0});
  win::ReplaceSelection(box, u"more");
  SendMessageW(win::test::HandleOf(box), WM_CHAR, L'!', 0);
  text += u"more!";
  EXPECT_EQ(win::SnapshotText(box).Length(), text.size());

  std::u16string read;
  std::size_t chunks = 0;
  // ReadAll calls the visitor once per chunk and goes on while it returns true. The test expects
  // more than one chunk.
  EXPECT_TRUE(win::SnapshotText(box).ReadAll([&](std::u16string_view chunk) {
    ++chunks;
    read.append(chunk);
    return true;
  }));
  EXPECT_EQ(read, text);
  EXPECT_GT(chunks, 1u) << "in stretches, not all at once";

  std::size_t visits = 0;
  // The visitor returns true on its first call (1 < 2) and false on its second (2 < 2). ReadAll
  // therefore stops after two chunks and reports false.
  EXPECT_FALSE(
      win::SnapshotText(box).ReadAll([&](std::u16string_view) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2u) << "the read-out stops when the visitor says so";
}

// Save reads a snapshot of the box on another thread, while the box is typed into.
TEST_F(Win32WindowTest, SnapshotKeepsTheTextOfItsMomentWhileTheBoxIsTypedInto) {
  // The reader thread may run before or after the '!' is typed. Either way it must get the text of
  // the moment the snapshot was taken, while the box itself moves on.
  win::TextBox* box = win::AddTextBox(window, EditorOptions());
  const std::u16string taken = u"first line\r\nsecond \U0001F600\rthird";
  win::SetText(box, taken);
  const text::TextSnapshot snapshot = win::SnapshotText(box);
  std::u16string read;
  std::thread reader([&] { read = snapshot.Text(); });
  win::SetSelection(box, {taken.size(), 0});
  SendMessageW(win::test::HandleOf(box), WM_CHAR, L'!', 0);
  reader.join();
  EXPECT_EQ(read, taken);
  EXPECT_EQ(win::Text(box), taken + u"!");
}

// The new member takes member zero's text, lock and geometry, but it is created hidden.
TEST_F(Win32WindowTest, ArrayMemberCopiesMemberZeroHidden) {
  win::TextBoxOptions options = EditorOptions();
  options.locked = true;
  options.text = u"first";
  win::TextBox* first = win::AddTextBox(window, options);
  win::TextBox* second = win::CreateArrayMember(first);
  EXPECT_EQ(win::Text(second), u"first");
  EXPECT_TRUE(win::IsLocked(second));
  EXPECT_FALSE(win::IsVisible(second));
  EXPECT_EQ(win::Geometry(second), win::Geometry(first));
}

// The box's own clipboard items, its keys and anyone sending it the messages run the owner's
// commands in place of the built-in ones.
TEST_F(Win32WindowTest, ClipboardMessagesRunTheOwnersCommands) {
  // "before" is on the clipboard, so a built-in cut, copy or paste would show up either in the
  // box's text or in the clipboard.
  win::TextBox* box = win::AddTextBox(window, EditorOptions());
  HWND edit = win::test::HandleOf(box);
  win::SetText(box, u"abc");
  win::SetSelection(box, {0, 1});
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  clipboard.setText(u"before");

  std::vector<std::string> ran;
  // The three commands are given in the order cut, copy, paste. Each replaces the control's own
  // handling of the matching message.
  win::SetClipboardCommands(box, {[&] { ran.push_back("cut"); }, [&] { ran.push_back("copy"); },
                                  [&] { ran.push_back("paste"); }});
  for (UINT message : {WM_CUT, WM_COPY, WM_PASTE}) SendMessageW(edit, message, 0, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"cut", "copy", "paste"}));
  EXPECT_EQ(ControlText(edit), u"abc") << "the built-in commands did not run";
  EXPECT_EQ(clipboard.getText(), u"before");

  // Empty ones keep the built-in command.
  ran.clear();
  // An empty function leaves that message to the control. Copy here puts the selected "a" on the
  // clipboard, while cut still runs only the owner's command and leaves the text as it was.
  win::SetClipboardCommands(box, {[&] { ran.push_back("cut"); }, {}, {}});
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard.getText(), u"a");
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"cut"}));
  EXPECT_EQ(ControlText(edit), u"abc");
}

// A locked box ignores cut and paste messages altogether and does not even run the owner's
// commands for them; only the owner's copy runs.
TEST_F(Win32WindowTest, LockedBoxRunsOnlyTheOwnersCopy) {
  win::TextBoxOptions options = EditorOptions();
  options.locked = true;
  options.text = u"abc";
  win::TextBox* box = win::AddTextBox(window, options);
  HWND edit = win::test::HandleOf(box);
  std::vector<std::string> ran;
  win::SetClipboardCommands(box, {[&] { ran.push_back("cut"); }, [&] { ran.push_back("copy"); },
                                  [&] { ran.push_back("paste"); }});
  for (UINT message : {WM_CUT, WM_COPY, WM_PASTE}) SendMessageW(edit, message, 0, 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"copy"}));
  EXPECT_EQ(ControlText(edit), u"abc");
}

// The menu the control opens itself on a right click, chosen from by its access keys.
TEST_F(Win32WindowTest, TheBoxsOwnMenuRunsTheOwnersPaste) {
  // The window is shown and painted, and the clipboard is given text, before the menu opens. The
  // standard edit menu greys out Paste while the clipboard holds no text.
  win::TextBox* box = win::AddTextBox(window, EditorOptions());
  HWND edit = win::test::HandleOf(box);
  win::SetText(box, u"abc");
  ShowAndPaint();
  win::SystemClipboard(TestApp()).setText(u"clip");
  std::vector<std::string> ran;
  win::SetClipboardCommands(box, {{}, {}, [&] { ran.push_back("paste"); }});
  // The 'p' access key picks Paste. The owner's paste must run in its place, leaving "abc"
  // unchanged.
  ASSERT_TRUE(ostiv::test::ChooseFromContextMenu(edit, L'p'));
  EXPECT_EQ(ran, (std::vector<std::string>{"paste"}));
  EXPECT_EQ(ControlText(edit), u"abc");
}

}  // namespace
