// Text boxes: exact text, selection in code units, locked boxes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "address_space.h"
#include "qt/test_access.h"
#include "qt/text_view/text_view.h"
#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::WindowTest;

win::TextBoxOptions BoxOptions(bool multiLine, bool locked = false) {
  win::TextBoxOptions options;
  options.rect = {120, 120, 4455, 4335};
  options.multiLine = multiLine;
  options.locked = locked;
  if (multiLine) options.scrollBars = win::ScrollBars::Both;
  return options;
}

struct RoundTrip {
  const char* name;
  std::u16string text;
  bool multiLineOnly = false;  // a single line box keeps it too, but shows it on one line
};

const RoundTrip RoundTrips[] = {
    {"empty", u""},
    {"plain", u"Enter any text you want"},
    {"no-break space", u"a\u00A0b\u00A0"},
    {"line separator", u"a\u2028b"},
    {"nul", std::u16string(u"a\0b", 3)},
    {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}},
    {"lone low surrogate at end", std::u16string{u'a', char16_t(0xDC00)}},
    {"reversed surrogates", std::u16string{char16_t(0xDC00), char16_t(0xD800)}},
    {"surrogate pair", u"\U0001F600"},
    {"tab and controls", u"\t\x01\x1B\x7F"},
    {"replacement and byte-order marks", u"\uFFFD\uFEFF\uFFFF"},
    {"byte-order mark first", u"\uFEFFHello"},
    {"swapped byte-order mark first", u"\uFFFEHello world"},
    {"byte-order mark first on two lines", u"\uFEFFHello world\nsecond line\n", true},
    {"line breaks", u"one\ntwo\n\nthree\n", true},
    {"only line breaks", u"\n\n", true},
    {"carriage returns", u"a\r\nb\rc\r", true},
    {"paragraph separator", u"a\u2029b", true},
    {"frame marks", u"\uFDD0a\uFDD1", true},
    {"stand-in itself", u"\uFFFD\r\uFFFD", true},
};

TEST_F(WindowTest, TextReadsBackExactlyAsSet) {
  win::TextBox* single = win::AddTextBox(window, BoxOptions(false));
  win::TextBox* multi = win::AddTextBox(window, BoxOptions(true));
  for (const RoundTrip& c : RoundTrips) {
    SCOPED_TRACE(c.name);
    win::SetText(multi, c.text);
    EXPECT_EQ(win::Text(multi), c.text) << "multi-line";
    win::SetSelection(multi, {0, c.text.size()});
    EXPECT_EQ(win::SelectedText(multi), c.text) << "multi-line selection";
    if (c.multiLineOnly) continue;
    win::SetText(single, c.text);
    EXPECT_EQ(win::Text(single), c.text) << "single line";
  }
}

// A document handed over whole, as Open hands it: the same text as SetText with its text, and
// read out again in stretches.
TEST_F(WindowTest, TakesADocumentWholeAndReadsItOutInStretches) {
  win::TextBox* single = win::AddTextBox(window, BoxOptions(false));
  win::TextBox* multi = win::AddTextBox(window, BoxOptions(true));
  const auto readOut = [](win::TextBox* box) {
    std::u16string text;
    EXPECT_TRUE(win::SnapshotText(box).ReadAll([&](std::u16string_view chunk) {
      text.append(chunk);
      return true;
    }));
    return text;
  };
  for (const RoundTrip& c : RoundTrips) {
    SCOPED_TRACE(c.name);
    for (win::TextBox* box : {multi, single}) {
      if (box == single && c.multiLineOnly) continue;
      SCOPED_TRACE(box == single ? "single line" : "multi-line");
      win::SetText(box, u"before");
      win::SetSelection(box, {1, 2});
      win::SetText(box, text::TextBuffer(c.text));
      EXPECT_EQ(win::Text(box), c.text);
      EXPECT_EQ(win::SnapshotText(box).Length(), c.text.size());
      EXPECT_EQ(readOut(box), c.text);
      EXPECT_EQ(win::Selection(box), (win::TextRange{0, 0}));
    }
  }

  // A document of many stretches, from the bytes a file decodes to; a read-out stops when told.
  std::string bytes;
  for (int i = 0; i < 100'000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  std::optional<text::TextBuffer> loaded = text::TextBuffer::FromStorage(std::string(bytes));
  ASSERT_TRUE(loaded);
  win::SetText(multi, std::move(*loaded));
  const std::u16string expected(bytes.begin(), bytes.end());
  EXPECT_EQ(win::SnapshotText(multi).Length(), expected.size());
  EXPECT_EQ(readOut(multi), expected);
  int stretches = 0;
  EXPECT_FALSE(
      win::SnapshotText(multi).ReadAll([&](std::u16string_view) { return ++stretches < 2; }));
  EXPECT_EQ(stretches, 2);
}

// Save reads a snapshot of the box on another thread: it keeps the text of its moment while the
// box is edited and its text replaced.
TEST_F(WindowTest, SnapshotKeepsTheTextOfItsMomentWhileTheBoxIsEdited) {
  win::TextBoxOptions wrapping = BoxOptions(true);
  wrapping.scrollBars = win::ScrollBars::Vertical;
  const std::pair<const char*, win::TextBox*> boxes[] = {
      {"multi-line", win::AddTextBox(window, BoxOptions(true))},
      {"wrapping", win::AddTextBox(window, wrapping)},
      {"single line", win::AddTextBox(window, BoxOptions(false))},
  };
  for (const auto& [name, box] : boxes) {
    SCOPED_TRACE(name);
    win::SetText(box, u"first line\r\nsecond \U0001F600\rthird");
    // A wrapping box gives its line breaks back as LF: the snapshot holds what the box reads.
    const std::u16string taken = win::Text(box);
    const text::TextSnapshot snapshot = win::SnapshotText(box);
    win::SetSelection(box, {3, 12});
    win::ReplaceSelection(box, u"edited");
    std::u16string read;
    std::thread reader([&] { read = snapshot.Text(); });
    win::SetText(box, u"replaced");
    reader.join();
    EXPECT_EQ(read, taken);
    EXPECT_EQ(snapshot.Length(), taken.size());
    EXPECT_EQ(win::Text(box), u"replaced");
  }
}

// What went wrong when the boxes were handed texts they have no room for: each must throw
// std::bad_alloc and keep its text and selection.
std::vector<std::string> RefusalFaults(win::Window* window) {
  std::vector<std::string> faults;
  const std::vector<win::TextBox*> boxes{win::AddTextBox(window, BoxOptions(true)),
                                         win::AddTextBox(window, BoxOptions(false))};
  const std::u16string huge(std::size_t{64} << 20, u'x');
  for (win::TextBox* box : boxes) win::SetText(box, u"keep me");
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = ostiv::test::AddressSpaceInUse() + (std::size_t{32} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) return {"no address-space limit"};
  for (win::TextBox* box : boxes) {
    const std::string kind = box == boxes[0] ? "multi-line " : "single line ";
    const auto expectRefused = [&](const char* what, auto change) {
      win::SetSelection(box, {1, 2});
      try {
        change();
        faults.push_back(kind + what + " took the text");
      } catch (const std::bad_alloc&) {
      }
      if (win::Text(box) != u"keep me") faults.push_back(kind + what + " changed the text");
      if (win::Selection(box) != win::TextRange{1, 2}) {
        faults.push_back(kind + what + " moved the selection");
      }
    };
    expectRefused("SetText", [&] { win::SetText(box, huge); });
    expectRefused("ReplaceSelection", [&] { win::ReplaceSelection(box, huge); });
  }
  return faults;
}

// Under an address-space limit, in a child process.
TEST_F(WindowTest, ATextThatWillNotFitThrowsBadAllocAndLeavesTheBoxAsItWas) {
  if (ostiv::test::kUnderSanitizer) {
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit here allows";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::vector<std::string> faults;
        try {
          faults = RefusalFaults(window);
        } catch (...) {
          faults.push_back("escaped an exception");
        }
        for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
        std::fprintf(stderr, "faults=%zu\n", faults.size());
        std::_Exit(faults.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "faults=0");
}

// Adds a multi-line box with both scroll bars, uses up the address space but 16 MiB and paints
// the window; ends the process with 0 once painted, and by SIGALRM if the paint never ends.
[[noreturn]] void PaintUnderAddressSpaceLimit(win::Window* window) {
  win::TextBoxOptions options = BoxOptions(true);
  options.rect = {0, 0, 5000, 4000};
  win::SetText(win::AddTextBox(window, options), u"text");
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = ostiv::test::AddressSpaceInUse() + (std::size_t{16} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  alarm(20);
  const QImage painted = win::test::WidgetOf(window)->grab().toImage();
  std::fprintf(stderr, "painted %dx%d\n", painted.width(), painted.height());
  std::_Exit(painted.isNull() ? 1 : 0);
}

// Once the address space is used up (as right after a file too large to open was refused) the
// window must still paint: the style's scroll bars are filled on the toolkit's thread pool, which
// cannot make a thread then. In a child process, with a watchdog in place of the test's own time
// limit.
TEST_F(WindowTest, PaintsWhenNoThreadCanBeMade) {
  if (ostiv::test::kUnderSanitizer) {
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit here allows";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PaintUnderAddressSpaceLimit(window), testing::ExitedWithCode(0), "painted [1-9]");
}

// The one box that does not hold every code unit: a wrapping one gives each line break back as
// "\n", one for one, so offsets after a break stay where they were but for a CR LF's.
TEST_F(WindowTest, AWrappingBoxGivesEachLineBreakBackAsLineFeed) {
  win::TextBoxOptions options = BoxOptions(true);
  options.scrollBars = win::ScrollBars::Vertical;
  win::TextBox* box = win::AddTextBox(window, options);
  win::SetText(box, u"a\r\nb\rc\u2029d\ne");
  EXPECT_EQ(win::Text(box), u"a\nb\nc\nd\ne");
  win::SetSelection(box, {0, 0});
  win::ReplaceSelection(box, u"x\r\ny\r");
  EXPECT_EQ(win::Text(box), u"x\ny\na\nb\nc\nd\ne");
  win::SetSelection(box, {2, 4});
  EXPECT_EQ(win::SelectedText(box), u"y\na\n");
}

TEST_F(WindowTest, ReplaceSelectionReplacesOrInsertsAtTheCaret) {
  for (bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single line");
    win::TextBox* box = win::AddTextBox(window, BoxOptions(multiLine));
    win::SetText(box, u"Hello world");

    win::SetSelection(box, {6, 5});
    EXPECT_EQ(win::SelectedText(box), u"world");
    win::ReplaceSelection(box, u"there");
    EXPECT_EQ(win::Text(box), u"Hello there");
    EXPECT_EQ(win::Selection(box), (win::TextRange{11, 0})) << "caret after the new text";

    win::SetSelection(box, {5, 0});
    EXPECT_EQ(win::SelectedText(box), u"");
    win::ReplaceSelection(box, u",\u00A0");
    EXPECT_EQ(win::Text(box), u"Hello,\u00A0 there");
    EXPECT_EQ(win::Selection(box), (win::TextRange{7, 0}));

    win::SetSelection(box, {0, 7});
    win::ReplaceSelection(box, u"");
    EXPECT_EQ(win::Text(box), u" there");

    win::SetSelection(box, {100, 100});
    EXPECT_EQ(win::Selection(box), (win::TextRange{6, 0})) << "clamped to the text";
  }
}

TEST_F(WindowTest, SelectionCountsLineBreaksAndSurrogatesAsCodeUnits) {
  win::TextBox* box = win::AddTextBox(window, BoxOptions(true));
  win::SetText(box, u"ab\n\U0001F600cd\nef");
  win::SetSelection(box, {2, 5});
  EXPECT_EQ(win::SelectedText(box), u"\n\U0001F600cd");
  EXPECT_EQ(win::Selection(box), (win::TextRange{2, 5}));
  win::ReplaceSelection(box, u"X\nY");
  EXPECT_EQ(win::Text(box), u"abX\nY\nef");
  EXPECT_EQ(win::Selection(box), (win::TextRange{5, 0}));
}

TEST_F(WindowTest, KeptCodeUnitsSurviveTheUsersEdits) {
  win::TextBox* box = win::AddTextBox(window, BoxOptions(true));
  ASSERT_TRUE(ShowActive());
  win::SetFocus(box);
  QWidget* widget = win::test::WidgetOf(box);
  win::SetText(box, u"a\rb\r\nc");
  win::SetSelection(box, {1, 0});
  QTest::keyClicks(widget, "X");  // before the "\r"
  win::SetSelection(box, {3, 0});
  QTest::keyClicks(widget, "Y");  // just after it
  EXPECT_EQ(win::Text(box), u"aX\rYb\r\nc");
  win::SetSelection(box, {1, 3});
  EXPECT_EQ(win::SelectedText(box), u"X\rY");
  win::SetSelection(box, {3, 0});
  QTest::keyClick(widget, Qt::Key_Backspace);  // deletes the "\r"
  EXPECT_EQ(win::Text(box), u"aXYb\r\nc");
  win::SetSelection(box, {4, 0});
  win::ReplaceSelection(box, u"\u2029");
  EXPECT_EQ(win::Text(box), u"aXYb\u2029\r\nc");
  EXPECT_EQ(win::Selection(box), (win::TextRange{5, 0}));
}

// The document's own undo brings a deleted character back as the stand-in it holds; the text
// must read back with the original, not with the stand-in.
TEST_F(WindowTest, KeptCodeUnitsComeBackWithUndoAndRedo) {
  struct Case {
    const char* name;
    std::u16string kept;
    bool pasted;  // inserted by ReplaceSelection rather than set with the text
  };
  const Case cases[] = {
      {"carriage return", u"\r", false},
      {"paragraph separator", u"\u2029", false},
      {"frame mark", u"\uFDD0", false},
      {"pasted carriage return", u"\r", true},
  };
  win::TextBox* box = win::AddTextBox(window, BoxOptions(true));
  ASSERT_TRUE(ShowActive());
  win::SetFocus(box);
  QWidget* widget = win::test::WidgetOf(box);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string text = u"a" + c.kept + u"b";
    if (c.pasted) {
      win::SetText(box, u"ab");
      win::SetSelection(box, {1, 0});
      win::ReplaceSelection(box, c.kept);
    } else {
      win::SetText(box, text);
    }
    ASSERT_EQ(win::Text(box), text);

    win::SetSelection(box, {1, 0});
    QTest::keyClick(widget, Qt::Key_Delete);
    EXPECT_EQ(win::Text(box), u"ab");
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win::Text(box), text) << "undone delete";

    win::SetSelection(box, {0, 3});
    QTest::keyClicks(widget, "x");
    EXPECT_EQ(win::Text(box), u"x");
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win::Text(box), text) << "undone typing over it";
    win::SetSelection(box, {0, 3});
    EXPECT_EQ(win::SelectedText(box), text);

    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(win::Text(box), u"x") << "redone";
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(win::Text(box), text);
  }
}

// A replacement character typed next to a kept one is the user's own and stays one.
TEST_F(WindowTest, TypingNextToAKeptCodeUnitTypesPlainText) {
  win::TextBox* box = win::AddTextBox(window, BoxOptions(true));
  ASSERT_TRUE(ShowActive());
  win::SetFocus(box);
  QWidget* widget = win::test::WidgetOf(box);
  win::SetText(box, u"a\u2029b");
  win::SetSelection(box, {2, 0});
  QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(QChar(0xFFFD)),
                      Qt::NoModifier);
  EXPECT_EQ(win::Text(box), u"a\u2029\uFFFDb");
}

// The toolkit makes Shift+Enter a line separator within the line; here it is the same line
// break as Enter: the document's own, CR LF in a text that has none yet.
TEST_F(WindowTest, ShiftEnterBreaksTheLineLikeEnter) {
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t caret;
    std::u16string expected;
  };
  const Case cases[] = {
      {"no break yet", u"ab", 1, u"a\r\n\r\nb"},
      {"lines ended by LF", u"x\nab", 3, u"x\na\n\nb"},
  };
  win::TextBox* box = win::AddTextBox(window, BoxOptions(true));
  ASSERT_TRUE(ShowActive());
  win::SetFocus(box);
  QWidget* widget = win::test::WidgetOf(box);
  for (const Case& c : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(c.name);
      win::SetText(box, c.text);
      win::SetSelection(box, {c.caret, 0});
      QTest::keyClick(widget, key, Qt::ShiftModifier);
      QTest::keyClick(widget, key);
      EXPECT_EQ(win::Text(box), c.expected);
      EXPECT_EQ(win::Selection(box),
                (win::TextRange{c.caret + (c.expected.size() - c.text.size()), 0}));
    }
  }
}

TEST_F(WindowTest, LockedBoxRefusesTypingButSelectsAndCopies) {
  for (bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single line");
    win::TextBox* box = win::AddTextBox(window, BoxOptions(multiLine, true));
    win::SetText(box, u"00 1A 2B 3C 4D 5E");
    EXPECT_TRUE(win::IsLocked(box));
    ASSERT_TRUE(ShowActive());
    QWidget* widget = win::test::WidgetOf(box);
    win::SetFocus(box);
    QTest::keyClicks(widget, "xyz");
    QTest::keyClick(widget, Qt::Key_Backspace);
    QTest::keyClick(widget, Qt::Key_Delete);
    EXPECT_EQ(win::Text(box), u"00 1A 2B 3C 4D 5E");

    // The keyboard alone selects the first two bytes and copies them.
    QTest::keyClick(widget, Qt::Key_Home);
    for (int i = 0; i < 5; ++i) QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(win::SelectedText(box), u"00 1A");
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "00 1A");

    // Code may still change a locked box.
    win::ReplaceSelection(box, u"FF");
    EXPECT_EQ(win::Text(box), u"FF 2B 3C 4D 5E");
  }
}

// Every kind of box: its own menu's Cut, Copy and Paste run the owner's commands where it gave
// them, and the built-in item where it did not.
TEST_F(WindowTest, TheBoxsOwnMenuRunsTheOwnersClipboardCommands) {
  struct Kind {
    const char* name;
    win::TextBoxOptions options;
  };
  win::TextBoxOptions wrapping = BoxOptions(true);
  wrapping.scrollBars = win::ScrollBars::Vertical;
  const Kind kinds[] = {
      {"single line", BoxOptions(false)},
      {"multi-line", BoxOptions(true)},
      {"wrapping", wrapping},
  };
  ASSERT_TRUE(ShowActive());
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    win::TextBox* box = win::AddTextBox(window, kind.options);
    win::SetVisible(box, true);
    std::vector<std::string> ran;
    win::SetClipboardCommands(
        box, {{}, [&] { ran.push_back("copy"); }, [&] { ran.push_back("paste"); }});
    win::SetText(box, u"Hello world");
    win::SetSelection(box, {0, 6});
    QGuiApplication::clipboard()->setText("held");
    EXPECT_TRUE(ostiv::test::ChooseFromContextMenu(box, "Copy"));
    EXPECT_TRUE(ostiv::test::ChooseFromContextMenu(box, "Paste"));
    EXPECT_EQ(ran, (std::vector<std::string>{"copy", "paste"}));
    EXPECT_EQ(win::Text(box), u"Hello world") << "the owner's commands, not the box's";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "held");

    win::SetSelection(box, {0, 6});
    EXPECT_TRUE(ostiv::test::ChooseFromContextMenu(box, "Cut"));
    EXPECT_EQ(win::Text(box), u"world") << "the built-in Cut";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hello ");
    win::SetVisible(box, false);
  }
}

TEST_F(WindowTest, SetTextPutsTheCaretAtTheStartSoALongTextShowsItsBeginning) {
  win::TextBoxOptions narrow = BoxOptions(false, true);
  narrow.rect = {120, 120, 1500, 285};
  win::TextBox* single = win::AddTextBox(window, narrow);
  win::TextBox* multi = win::AddTextBox(window, BoxOptions(true));
  win::ShowWindow(window);
  const std::u16string longText = u"Windows NT 5.1 build 2600 (Service Pack 1) and a long tail";
  for (win::TextBox* box : {single, multi}) {
    SCOPED_TRACE(box == single ? "single line" : "multi-line");
    win::SetText(box, u"before");
    win::SetSelection(box, {2, 3});
    win::SetText(box, longText);
    EXPECT_EQ(win::Selection(box), (win::TextRange{0, 0}));
  }
  // The box scrolls to its caret: the first characters are the ones in view.
  auto* edit = static_cast<QLineEdit*>(win::test::WidgetOf(single));
  win::ProcessPendingEvents(TestApp());
  const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_LT(caret.center().x(), edit->width() / 2);
}

TEST_F(WindowTest, ALineWiderThanTheBoxWrapsOnlyWithoutAHorizontalBar) {
  std::u16string wide;
  for (int i = 0; i < 60; ++i) wide += u"word ";
  win::TextBoxOptions options = BoxOptions(true);
  options.rect = {120, 120, 2000, 2000};
  win::TextBox* both = win::AddTextBox(window, options);
  options.rect.left = 2400;
  options.scrollBars = win::ScrollBars::Vertical;
  win::TextBox* vertical = win::AddTextBox(window, options);
  win::SetText(both, wide);
  win::SetText(vertical, wide);
  win::ShowWindow(window);
  ostiv::test::DeliverPendingEvents();

  EXPECT_EQ(ostiv::test::RowsDrawn(both), 1) << "runs on past the box's edge";
  const auto* bothEdit = dynamic_cast<win::qt::text_view::TextView*>(win::test::WidgetOf(both));
  ASSERT_NE(bothEdit, nullptr);
  EXPECT_TRUE(bothEdit->horizontalScrollBar()->isVisible());
  EXPECT_GT(bothEdit->horizontalScrollBar()->maximum(), 0) << "scrolls to the rest of the line";
  EXPECT_TRUE(bothEdit->verticalScrollBar()->isVisible());

  EXPECT_GT(ostiv::test::RowsDrawn(vertical), 1) << "wraps at the box's edge";
  const auto* verticalEdit = qobject_cast<QPlainTextEdit*>(win::test::WidgetOf(vertical));
  ASSERT_NE(verticalEdit, nullptr);
  EXPECT_FALSE(verticalEdit->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(verticalEdit->verticalScrollBar()->isVisible());
}

}  // namespace
