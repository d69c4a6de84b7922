// The multi-line box whose lines run on holds any text exactly, which the platform's edit
// control cannot (it ends a text at U+0000): set either way, read back every way.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_app.h"
#include "text/text_buffer.h"
#include "win32/test_access.h"
#include "window/controls.h"

namespace {

using ostiv::test::RunOnBoxOptions;
using ostiv::test::Win32WindowTest;

// Joins the chunks that the snapshot's ReadAll passes in, in the order they arrive, and returns
// true from each call. The result is a third way to read the text, beside Text and the control's
// own text.
std::u16string ReadOut(const win::TextBox* box) {
  std::u16string read;
  win::SnapshotText(box).ReadAll([&](std::u16string_view chunk) {
    read.append(chunk);
    return true;
  });
  return read;
}

// The name becomes the test's name through the generator at the end of the file, and PrintTo
// prints it in failure messages.
struct ExactCase {
  const char* name;
  std::u16string text;
  LRESULT lines;  // CR LF, lone CR and lone LF each end one
  friend void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }
};

class ExactText : public Win32WindowTest, public testing::WithParamInterface<ExactCase> {};

TEST_P(ExactText, ComesBackUnitForUnitThroughEveryReadOut) {
  const ExactCase& c = GetParam();
  win::TextBox* box = win::AddTextBox(window, RunOnBoxOptions());
  HWND view = win::test::HandleOf(box);
  // Each case runs twice: once copying the u16string and once handing over a TextBuffer. Before
  // each set, the box is given other text, so every round replaces existing text rather than
  // filling an empty box.
  for (const bool byMove : {false, true}) {
    SCOPED_TRACE(byMove ? "buffer taken over" : "text copied");
    win::SetText(box, u"something else first");
    if (byMove) {
      win::SetText(box, text::TextBuffer(c.text));
    } else {
      win::SetText(box, c.text);
    }
    EXPECT_EQ(win::Text(box), c.text);
    EXPECT_EQ(ostiv::test::ControlText(view), c.text);
    EXPECT_EQ(ReadOut(box), c.text);
    EXPECT_EQ(win::SnapshotText(box).Length(), c.text.size());
    // The line count comes from the control itself. For MixedBreaks, a\r\nb\rc\nd\r\r\ne\n\rf has
    // the breaks \r\n, \r, \n, \r, \r\n, \n, \r. That is 7 breaks, so 8 lines.
    EXPECT_EQ(SendMessageW(view, EM_GETLINECOUNT, 0, 0), c.lines);
    // The range counts UTF-16 code units. From 0 to size() therefore takes in both NULs and the
    // unpaired surrogates.
    win::SetSelection(box, {0, c.text.size()});
    EXPECT_EQ(win::SelectedText(box), c.text);
  }
}

// NulInTheMiddle passes its length, 6, explicitly. Built from the literal alone, the string would
// stop at the first NUL and lose the trailing one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExactText,
    testing::Values(ExactCase{"NulInTheMiddle", std::u16string(u"ab\0cd\0", 6), 1},
                    ExactCase{"LoneCr", u"one\rtwo", 2},
                    ExactCase{"MixedBreaks", u"a\r\nb\rc\nd\r\r\ne\n\rf", 8},
                    ExactCase{"ByteOrderMarkFirst", u"\uFEFFfirst\r\nsecond", 2},
                    ExactCase{"LoneSurrogates",
                              std::u16string{u'a', 0xD800, u'\r', 0xDC00, u'b', 0xDBFF}, 2},
                    ExactCase{"LineSeparatorIsNoBreak", u"a\u2028b\u2029c", 1}),
    [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

}  // namespace
