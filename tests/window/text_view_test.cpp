// The text view on the offscreen platform: real keys, clicks, input-method events and
// accessibility queries against the widget, read back through the engine it edits.

#include "qt/text_view/text_view.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "text_view_cases.h"

namespace win::qt::text_view {
namespace {

using namespace std::string_literals;

// The fixture behind every TEST_F: a shown top-level widget holding the view above a QLineEdit
// whose only job is to take focus away from it. `top` is declared first because the other two
// members' initialisers pass its address. Both children are parented to it, so destroying `top` at
// the end of each test deletes them.
struct TextViewTest : testing::Test {
  QWidget top;
  TextView* view = new TextView(&top);
  QLineEdit* other = new QLineEdit(&top);

  TextViewTest() {
    // These sizes give the view 420 by 260 and put the line edit in the strip below it. Tests that
    // compare pixel positions or page steps depend on this fixed geometry.
    top.resize(420, 300);
    view->setGeometry(0, 0, 420, 260);
    other->setGeometry(0, 265, 420, 30);
    // With both scroll bars always on, the viewport keeps one size whatever the length of the
    // text. A case that loads a long text therefore does not change the character rectangles or
    // page step that the next case sees.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    top.show();
    // The window is made active and waited for, so that focus can then be given to the view. If
    // activation times out, the failure is recorded as an expectation and the test body still
    // runs.
    QApplication::setActiveWindow(&top);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    // Focus is set after activation so that every test starts with the view focused and its caret
    // shown; FocusShowsTheCaretAndLosingItHidesIt checks that state directly.
    view->setFocus();
  }

  // Reads the engine's text through Buffer() rather than anything the widget paints, so every text
  // check sees what editing actually stored.
  std::u16string Text() const { return view->Buffer().Text(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view, key, modifiers);
  }
  // A point just inside the left half of the character at the offset, in viewport coordinates.
  QPoint PointAt(std::size_t offset) const {
    // Example: a character rectangle from x 40.0 to 48.0 gives x 41. The one-pixel step keeps the
    // point off the boundary this character shares with the previous one.
    const QRectF r = view->CharacterRect(offset);
    return QPointF(r.left() + 1, r.center().y()).toPoint();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // A move reports no changed button, while `buttons` still says the left one is held; a press
    // or release names the left button. Callers pass `buttons` as the state after the event:
    // LeftButton on press and move, NoButton on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is in viewport coordinates and the global one is mapped from the
    // viewport. The event goes to the viewport widget, where clicks on the text arrive.
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
  }
  // Kept apart from Mouse, which always names the left button for presses and releases.
  void MiddleClick(QPoint at) {
    const QPoint global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::MiddleButton, Qt::MiddleButton, {});
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::MiddleButton, {}, {});
    QApplication::sendEvent(view->viewport(), &release);
  }
  // Presses inside the selection and moves the mouse far enough to start a drag.
  void DragSelectionFrom(std::size_t offset) {
    // The press lands on a character inside the selection, and the mouse then moves 40 pixels
    // straight down before release. Callers check the outcome right after this returns, so any
    // drag the view starts must finish within these three events, through the runner set with
    // OnDrag.
    const QPoint from = PointAt(offset);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, from + QPoint(0, 40), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, from + QPoint(0, 40), Qt::NoButton);
  }
  // What the platform's drag delivers over the view: enter, move and drop at the point. Returns
  // the action the drop took, or IgnoreAction where the view refused it.
  Qt::DropAction Drop(const QMimeData* data, QPoint at, Qt::DropActions allowed,
                      Qt::KeyboardModifiers modifiers = {}) {
    // Each stage stops at the first refusal: an enter that is not accepted never gets a move or a
    // drop, and the caller sees IgnoreAction.
    QDragEnterEvent enter(at, allowed, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, allowed, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(at, allowed, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &drop);
    // An accepted drop reports the action the view set on it. The drag tests hand that action back
    // to the view as the drag's result.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  // The runner stands in for the platform's drag loop: it receives the offered data and the
  // allowed actions and returns the action the drop took. Drags therefore run synchronously inside
  // the mouse events.
  void OnDrag(DragRunner run) { view->SetDragRunner(std::move(run)); }
  // A point on the left or right half of the character at the offset, as shown.
  QPoint HalfOf(std::size_t offset, bool right) const {
    // Example: a rectangle starting at x 100 with width 8 gives x 102 for the left half and 106
    // for the right.
    const QRectF r = view->CharacterRect(offset);
    return QPointF(r.left() + r.width() * (right ? 0.75 : 0.25), r.center().y()).toPoint();
  }
  void DoubleClick(QPoint at) {
    // A double-click arrives as press, release, double-click, release; the double-click event
    // stands in for the second press.
    Click(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  // Runs one step of the shared table against the view. Unused slots of a case's four-step array
  // default to Act::None and do nothing.
  void Run(const text_view_cases::Step& step) {
    using text_view_cases::Act;
    // Keys repeat `times` times; clicks ignore it and use `at` instead.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
      for (int i = 0; i < step.times; ++i) Key(k, modifiers);
    };
    switch (step.act) {
      case Act::None:
        return;
      case Act::Home:
        return key(Qt::Key_Home);
      case Act::End:
        return key(Qt::Key_End);
      case Act::Left:
        return key(Qt::Key_Left);
      case Act::Right:
        return key(Qt::Key_Right);
      case Act::ShiftLeft:
        return key(Qt::Key_Left, Qt::ShiftModifier);
      case Act::ShiftRight:
        return key(Qt::Key_Right, Qt::ShiftModifier);
      case Act::CtrlLeft:
        return key(Qt::Key_Left, Qt::ControlModifier);
      case Act::CtrlRight:
        return key(Qt::Key_Right, Qt::ControlModifier);
      case Act::Delete:
        return key(Qt::Key_Delete);
      case Act::Backspace:
        return key(Qt::Key_Backspace);
      case Act::ClickLeftHalf:
        return Click(HalfOf(step.at, false));
      case Act::ClickRightHalf:
        return Click(HalfOf(step.at, true));
      case Act::ShiftClickRightHalf:
        return Click(HalfOf(step.at, true), Qt::ShiftModifier);
      case Act::DoubleClick:
        return DoubleClick(HalfOf(step.at, false));
      case Act::TripleClick:
        // The third click comes at the same point straight after the double-click, well within the
        // double-click interval, so the view reads it as a triple-click.
        DoubleClick(HalfOf(step.at, false));
        return Click(HalfOf(step.at, false));
    }
  }
};

// The toolkit's own plain-text box, given the key rows of the same table: the view's arrows,
// Backspace and Delete do what that box does.
TEST(ToolkitPlainTextBox, AgreesWithTheKeyRowsOfTheSharedTable) {
  // The toolkit's own box gets the same key rows, so the table's expectations are checked against
  // a reference editor and not only against the view under test.
  QPlainTextEdit box;
  box.resize(420, 200);
  box.show();
  int compared = 0;
  for (const text_view_cases::Case& c : text_view_cases::kCases) {
    using text_view_cases::Act;
    // Relies on the enum's order: every Act before ClickLeftHalf is None or a key. None counts as
    // a key, so the empty slots of a row do not exclude it.
    const bool keysOnly = std::all_of(c.steps.begin(), c.steps.end(), [](const auto& step) {
      return step.act < Act::ClickLeftHalf;
    });
    if (!keysOnly) continue;
    ++compared;
    SCOPED_TRACE(c.name);
    // char16_t and QChar are both 16-bit code units, so the table's text is handed over unchanged,
    // surrogates and all.
    box.setPlainText(QString(reinterpret_cast<const QChar*>(c.text.data()),
                             static_cast<qsizetype>(c.text.size())));
    // The caret is put back at 0 because every row of the table starts there.
    QTextCursor start = box.textCursor();
    start.setPosition(0);
    box.setTextCursor(start);
    for (const text_view_cases::Step& step : c.steps) {
      // Built once and shared by all rows. None and the clicks have no entry, so the lookup below
      // skips them.
      static const std::map<Act, std::pair<Qt::Key, Qt::KeyboardModifiers>> kKeys = {
          {Act::Home, {Qt::Key_Home, {}}},
          {Act::End, {Qt::Key_End, {}}},
          {Act::Left, {Qt::Key_Left, {}}},
          {Act::Right, {Qt::Key_Right, {}}},
          {Act::ShiftLeft, {Qt::Key_Left, Qt::ShiftModifier}},
          {Act::ShiftRight, {Qt::Key_Right, Qt::ShiftModifier}},
          {Act::CtrlLeft, {Qt::Key_Left, Qt::ControlModifier}},
          {Act::CtrlRight, {Qt::Key_Right, Qt::ControlModifier}},
          {Act::Delete, {Qt::Key_Delete, {}}},
          {Act::Backspace, {Qt::Key_Backspace, {}}},
      };
      const auto key = kKeys.find(step.act);
      if (key == kKeys.end()) continue;
      for (int i = 0; i < step.times; ++i)
        QTest::keyClick(&box, key->second.first, key->second.second);
    }
    const QTextCursor cursor = box.textCursor();
    EXPECT_EQ(static_cast<std::size_t>(cursor.anchor()), c.anchor);
    EXPECT_EQ(static_cast<std::size_t>(cursor.position()), c.caret);
    // An empty `after` means the row left the text as loaded.
    const std::u16string_view after = c.after.empty() ? c.text : c.after;
    EXPECT_EQ(box.toPlainText(), QString(reinterpret_cast<const QChar*>(after.data()),
                                         static_cast<qsizetype>(after.size())));
  }
  // The table has exactly 20 rows made only of keys, so this fails if the filter above starts
  // skipping any of them.
  EXPECT_GE(compared, 20);
}

// The table every window layer's view runs: right-to-left text, clusters, words and clicks.
TEST_F(TextViewTest, SharedKeyAndMouseCases) {
  for (const text_view_cases::Case& c : text_view_cases::kCases) {
    SCOPED_TRACE(c.name);
    // Each row relies on SetText leaving the caret at 0 with nothing selected, as the table
    // requires.
    view->SetText(c.text);
    for (const text_view_cases::Step& step : c.steps) Run(step);
    // Anchor, caret, selected text and text are checked once, after all of a row's steps.
    EXPECT_EQ(view->Anchor(), c.anchor);
    EXPECT_EQ(view->Caret(), c.caret);
    EXPECT_EQ(view->SelectedText(), c.selected);
    EXPECT_EQ(Text(), c.after.empty() ? c.text : c.after);
    // Far enough apart that the next case's first click is no double-click.
    QTest::qWait(QApplication::doubleClickInterval() / 10);
  }
}

TEST_F(TextViewTest, KeysMoveAndSelect) {
  // Lines: "one two" CR LF, "ondes" CR, "xyzw" LF, "xy" + surrogate pair + "z"; each line
  // starts like the next so that Up and Down land on the same column in any font.
  const std::u16string text = u"one two\r\nondes\rxyzw\nxy\U0001F600z";
  // Each row starts from an anchor and caret, presses one key with modifiers, and names the anchor
  // and caret that must result.
  struct Case {
    const char* name;
    std::size_t anchor, caret;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::size_t wantAnchor, wantCaret;
  };
  const Case cases[] = {
      {"right over CR LF", 7, 7, Qt::Key_Right, {}, 9, 9},
      {"left over CR LF", 9, 9, Qt::Key_Left, {}, 7, 7},
      {"right over a surrogate pair", 22, 22, Qt::Key_Right, {}, 24, 24},
      {"shift+right extends", 0, 0, Qt::Key_Right, Qt::ShiftModifier, 0, 1},
      {"shift+left from a selection", 2, 5, Qt::Key_Left, Qt::ShiftModifier, 2, 4},
      {"right collapses to the end", 2, 5, Qt::Key_Right, {}, 5, 5},
      {"left collapses to the start", 5, 2, Qt::Key_Left, {}, 2, 2},
      {"home", 12, 12, Qt::Key_Home, {}, 9, 9},
      {"end before a lone CR", 10, 10, Qt::Key_End, {}, 14, 14},
      {"shift+end", 15, 16, Qt::Key_End, Qt::ShiftModifier, 15, 19},
      {"ctrl+home", 20, 20, Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {"ctrl+end", 3, 3, Qt::Key_End, Qt::ControlModifier, 25, 25},
      {"ctrl+shift+end", 3, 3, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 3, 25},
      {"ctrl+right to the next word", 0, 0, Qt::Key_Right, Qt::ControlModifier, 4, 4},
      {"ctrl+right stops at the line break", 4, 4, Qt::Key_Right, Qt::ControlModifier, 7, 7},
      {"ctrl+left", 6, 6, Qt::Key_Left, Qt::ControlModifier, 4, 4},
      {"ctrl+shift+left", 6, 6, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 6, 4},
      {"down from the first line", 2, 2, Qt::Key_Down, {}, 11, 11},
      {"down through a lone LF", 16, 16, Qt::Key_Down, {}, 21, 21},
      {"up to the first line", 11, 11, Qt::Key_Up, {}, 2, 2},
      {"down on the last line goes to the end", 21, 21, Qt::Key_Down, {}, 25, 25},
      {"shift+down", 0, 0, Qt::Key_Down, Qt::ShiftModifier, 0, 9},
      {"page down on a short text", 1, 1, Qt::Key_PageDown, {}, 21, 21},
      {"page up on a short text", 21, 21, Qt::Key_PageUp, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts fresh so no remembered column carries over.
    view->SetText(text);
    // Anchor and caret are set independently, so rows such as "left collapses to the start" can
    // begin with the caret before the anchor.
    view->Select(c.anchor, c.caret);
    Key(c.key, c.modifiers);
    EXPECT_EQ(view->Anchor(), c.wantAnchor);
    EXPECT_EQ(view->Caret(), c.wantCaret);
    // No key in this table edits, so the text must come out unchanged.
    EXPECT_EQ(Text(), text);
  }
}

TEST_F(TextViewTest, UpAndDownKeepTheColumnThroughAShortLine) {
  view->SetText(u"abcdefgh\nab\nabcdefgh");
  view->Select(6, 6);
  Key(Qt::Key_Down);
  EXPECT_EQ(view->Caret(), 11u);  // the short line's end
  Key(Qt::Key_Down);
  EXPECT_EQ(view->Caret(), 18u);  // back at column 6
}

// Lines start at 0, 9 and 18. Down from 6 gives 15, two Lefts leave 13 (column 4), and Down then
// lands at 18 + 4 = 22, so a sideways move replaces the remembered column.
TEST_F(TextViewTest, ASidewaysMoveSetsTheColumnUpAndDownAimAt) {
  view->SetText(u"abcdefgh\nabcdefgh\nabcdefgh");
  view->Select(6, 6);
  Key(Qt::Key_Down);
  EXPECT_EQ(view->Caret(), 15u);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Key(Qt::Key_Down);
  EXPECT_EQ(view->Caret(), 22u);  // column 4, where the caret stood, not 6
}

TEST_F(TextViewTest, TypingIsOneUndoStepUntilTheCaretMoves) {
  // Trace: "hello" is one run and Left ends it. "XY" typed at 4 gives "hellXYo" as a second run,
  // and the two Backspaces join into a third step. Undo removes the steps in reverse: the
  // deletions, then "XY", then "hello".
  QTest::keyClicks(view, "hello");
  Key(Qt::Key_Left);
  QTest::keyClicks(view, "XY");
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Text(), u"hello");
  Key(Qt::Key_Z, Qt::ControlModifier);  // both deletions
  EXPECT_EQ(Text(), u"hellXYo");
  Key(Qt::Key_Z, Qt::ControlModifier);  // the typing after the caret moved
  EXPECT_EQ(Text(), u"hello");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"");
  // Both Ctrl+Y and Ctrl+Shift+Z are checked as redo, each bringing back the next step in order.
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"hello");
  Key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Text(), u"hellXYo");
}

// Alt with a letter is the window's access key and Ctrl or Meta with one a command: the view
// leaves them to the window. AltGr, which some systems send as Ctrl+Alt, types its character.
TEST_F(TextViewTest, OnlyKeysWithoutCommandModifiersTypeText) {
  // Each row sends one Q key with the given modifiers and names what it must type. An empty string
  // also means the view must not claim the key from the window's shortcuts.
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    std::u16string typed;  // empty: the key types nothing
  };
  const Case cases[] = {
      {"plain", Qt::NoModifier, u"q"},
      {"shift", Qt::ShiftModifier, u"q"},
      {"alt", Qt::AltModifier, u""},
      {"ctrl", Qt::ControlModifier, u""},
      {"meta", Qt::MetaModifier, u""},
      {"altgr as ctrl+alt", Qt::ControlModifier | Qt::AltModifier, u"q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(u"");
    // A QEvent starts out accepted, so it is ignored first; after sending, accepted means the view
    // itself claimed the key.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, c.modifiers, QStringLiteral("q"));
    override.ignore();
    QApplication::sendEvent(view, &override);
    EXPECT_EQ(override.isAccepted(), !c.typed.empty()) << "kept from the window's shortcuts";
    // The real key is sent afterwards, so typing is checked apart from the shortcut claim.
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_Q, QStringLiteral("q"), c.modifiers);
    EXPECT_EQ(Text(), c.typed);
  }
}

TEST_F(TextViewTest, DeletingKeysRemoveWholeCharactersAndTheSelection) {
  // Each row loads a text, sets a selection, presses one key and names the whole text that must
  // result.
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t anchor, caret;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::u16string want;
  };
  // Trace of "delete a selection": anchor 4 and caret 1 cover "bcd", so "abcdef" becomes "aef".
  // With anchor and caret the other way round, typing x over the same range gives "axef".
  // Ctrl+Backspace at 7 in "one two" removes "two" and keeps the space.
  const Case cases[] = {
      {"backspace after CR LF", u"a\r\nb", 3, 3, Qt::Key_Backspace, {}, u"ab"},
      {"delete before CR LF", u"a\r\nb", 1, 1, Qt::Key_Delete, {}, u"ab"},
      {"backspace after a pair", u"a\U0001F600b", 3, 3, Qt::Key_Backspace, {}, u"ab"},
      {"delete a selection", u"abcdef", 4, 1, Qt::Key_Delete, {}, u"aef"},
      {"typing replaces a selection", u"abcdef", 1, 4, Qt::Key_X, {}, u"axef"},
      {"ctrl+backspace a word", u"one two", 7, 7, Qt::Key_Backspace, Qt::ControlModifier, u"one "},
      {"ctrl+delete a word", u"one two", 0, 0, Qt::Key_Delete, Qt::ControlModifier, u"two"},
      {"tab types a tab", u"ab", 1, 1, Qt::Key_Tab, {}, u"a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(c.text);
    view->Select(c.anchor, c.caret);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Text(), c.want);
  }
  // Checked once, after the last row, which is the Tab row: had Tab moved focus away, the view
  // would no longer have it.
  EXPECT_TRUE(view->hasFocus()) << "Tab moved the focus instead of typing";
}

TEST_F(TextViewTest, EnterInsertsTheDocumentsMostFrequentBreak) {
  // Each row names a text, the modifiers held with Return, and the break that Return must add at
  // the end of the text.
  struct Case {
    const char* name;
    std::u16string text;
    Qt::KeyboardModifiers modifiers;
    std::u16string inserted;
  };
  // Counts per row: "mostly LF" holds two LF and one CR LF. "a tie" holds one of each and is
  // settled for CR LF, as is an empty document. The last row holds two CR LF, one CR and one LF,
  // which would be three CR and three LF if a pair counted as one of each. Shift+Return in "mostly
  // CR" still inserts a break.
  const Case cases[] = {
      {"a new document", u"", {}, u"\r\n"},
      {"mostly LF", u"a\nb\nc\r\nd", {}, u"\n"},
      {"mostly CR", u"a\rb\rc", Qt::ShiftModifier, u"\r"},
      {"a tie", u"a\r\nb\nc", {}, u"\r\n"},
      {"a CR LF pair is not a CR and an LF", u"a\r\nb\r\nc\rd\ne", {}, u"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(c.text);
    // Ctrl+End puts the caret after the last character, so the new break ends the text and the
    // whole text can be compared.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return, c.modifiers);
    EXPECT_EQ(Text(), c.text + c.inserted);
  }
}

TEST_F(TextViewTest, EnterFollowsTheStyleAsEditsChangeIt) {
  // One lone CR, two LF, one CR LF: LF until deleting the X makes the CR and an LF a pair.
  view->SetText(u"p\rX\nq\n\r\n");
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), u"p\rX\nq\n\r\n\n");
  // Offset 3 is just after X, so Backspace removes it and the CR at 1 meets the LF at 2. The text
  // then holds two CR LF and two LF, a tie, so Return adds CR LF.
  view->Select(3, 3);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), u"p\r\nq\n\r\n\n\r\n");
  // Undo brings the lone CR and LF back, and Enter sees them.
  for (int step = 0; step < 3; ++step) Key(Qt::Key_Z, Qt::ControlModifier);
  // The three undos take off the second Return, the Backspace and the first Return, in that order,
  // leaving the text as loaded.
  EXPECT_EQ(Text(), u"p\rX\nq\n\r\n");
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), u"p\rX\nq\n\r\n\n");
}

TEST_F(TextViewTest, EachLineBreakStyleIsOneLineAndOtherControlsStayOnTheirLine) {
  // The `s` suffix builds the string from the literal's full length, so the NUL at 10 and the
  // letters after it stay in the text.
  const std::u16string text = u"a\r\nb\rc\nd\u2028e\0f\u202Eg"s;
  view->SetText(text);
  const qreal top = view->CharacterRect(0).top();
  const qreal height = view->CharacterRect(0).height();
  // Offsets: a 0, CR LF 1 and 2, b 3, CR 4, c 5, LF 6, d 7, U+2028 8, e 9, NUL 10, f 11, U+202E
  // 12, g 13. The lines therefore start at 0, 3, 5 and 7, each one line height below the last.
  const std::size_t lineStarts[] = {0, 3, 5, 7};
  for (std::size_t line = 0; line < 4; ++line)
    EXPECT_DOUBLE_EQ(view->CharacterRect(lineStarts[line]).top(), top + line * height) << line;
  // U+2028, NUL and U+202E neither break the line, reorder it nor vanish: each takes a visible
  // width.
  for (const std::size_t control : {8u, 10u, 12u}) {
    SCOPED_TRACE(control);
    EXPECT_DOUBLE_EQ(view->CharacterRect(control).top(), top + 3 * height);
    EXPECT_GT(view->CharacterRect(control).width(), 2.0);
  }
  // Typing after all of these still appends at the end, so none of the controls trapped the caret
  // or swallowed the typed character.
  view->Select(text.size(), text.size());
  QTest::keyClicks(view, "h");
  EXPECT_EQ(Text(), text + u"h");
}

TEST_F(TextViewTest, TabsStopEvery80Pixels) {
  // Offsets: a tab at 0 before A at 1; "ab" and a tab at 5 before B at 6; 26 letters from 8, then
  // a tab at 34 before C at 35; two tabs at 37 and 38 before D at 39. Positions are measured from
  // character 0's left edge, so the view's margin cancels out.
  view->SetText(u"\tA\nab\tB\nabcdefghijklmnopqrstuvwxyz\tC\n\t\tD");
  const qreal left = view->CharacterRect(0).left();
  const auto x = [&](std::size_t offset) { return view->CharacterRect(offset).left() - left; };
  EXPECT_DOUBLE_EQ(x(1), 80);
  EXPECT_DOUBLE_EQ(x(6), 80);
  EXPECT_GT(x(34), 80);  // the letters reach past the first stop
  // A tab ends at the next multiple of 80 past where it starts. A tab starting at 170 ends at 240,
  // and one starting exactly at 160 also goes on to 240.
  EXPECT_DOUBLE_EQ(x(35), 80 * std::floor(x(34) / 80) + 80);
  EXPECT_DOUBLE_EQ(x(39), 160);
}

TEST_F(TextViewTest, MouseSelectsByClickDragShiftClickAndDoubleClick) {
  // Offsets: "alpha beta" is 0 to 9, the CR LF 10 and 11, "gamma" 12 to 16 and "delta" from 18.
  view->SetText(u"alpha beta\r\ngamma delta");
  Click(PointAt(3));
  EXPECT_EQ(view->Caret(), 3u);
  EXPECT_EQ(view->Selection().length, 0u);

  // A press at 1 and release at 14, across the line break, selects with the anchor where the press
  // was.
  Mouse(QEvent::MouseButtonPress, PointAt(1), Qt::LeftButton);
  Mouse(QEvent::MouseMove, PointAt(14), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, PointAt(14), Qt::NoButton);
  EXPECT_EQ(view->Anchor(), 1u);
  EXPECT_EQ(view->Caret(), 14u);

  // Shift-click keeps the anchor from the drag and moves only the caret.
  Click(PointAt(20), Qt::ShiftModifier);
  EXPECT_EQ(view->Anchor(), 1u);
  EXPECT_EQ(view->Caret(), 20u);

  // Past the end of the first line lands at its end, not on the next line.
  const QRectF end = view->CharacterRect(10);
  Click(QPointF(end.right() + 150, end.center().y()).toPoint());
  EXPECT_EQ(view->Caret(), 10u);

  // QTest's double-click at 14 selects the whole word around it: start 12, length 5. Selection()
  // reports a start and a length.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, PointAt(14));
  EXPECT_EQ(view->Selection(), (text::Range{12, 5}));
  EXPECT_EQ(view->SelectedText(), u"gamma");
}

TEST_F(TextViewTest, ScrollsToKeepTheCaretInView) {
  // 500 short lines and then one line of 5000 x's make 501 lines, and only the last is wide enough
  // to need horizontal scrolling.
  std::u16string text;
  for (int i = 0; i < 500; ++i) text += u"line\n";
  text += std::u16string(5000, u'x');
  view->SetText(text);
  QScrollBar* vertical = view->verticalScrollBar();
  QScrollBar* horizontal = view->horizontalScrollBar();
  const QRectF visible = view->viewport()->rect();

  // Ctrl+End reaches the far end of the last line, so both scroll bars must move to show it.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(vertical->value(), vertical->maximum());
  EXPECT_GT(horizontal->value(), 0);
  EXPECT_TRUE(visible.contains(view->CaretRect())) << view->CaretRect().x();

  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(vertical->value(), 0);
  EXPECT_EQ(horizontal->value(), 0);

  const std::size_t page = static_cast<std::size_t>(vertical->pageStep());
  Key(Qt::Key_PageDown);
  EXPECT_EQ(view->Buffer().Position(view->Caret()).line, page);
  EXPECT_EQ(view->FirstVisibleLine(), page);
  EXPECT_TRUE(visible.contains(view->CaretRect()));

  // After scrolling by setting the bar directly, mapping the point back must give the offset the
  // rectangle was taken from. Hit-testing and rectangles must follow the same scroll position.
  vertical->setValue(100);
  EXPECT_EQ(view->OffsetAt(PointAt(view->Buffer().LineStart(100) + 2)),
            view->Buffer().LineStart(100) + 2);
}

// A view built in a window not yet shown (as every first window is) fits its scroll bars and
// scrolls to its caret when it is shown, and again after it was hidden and edited.
TEST(TextViewShown, FitsScrollBarsAndCaretOnceShown) {
  // Built without the fixture, so the view gets its font, text and caret before its window is ever
  // shown.
  QWidget top;
  top.resize(420, 300);
  auto* view = new TextView(&top);
  view->setGeometry(0, 0, 420, 260);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A font 4 points larger changes the line height, so the page step must come from this font's
  // metrics.
  QFont font = view->font();
  font.setPointSize(font.pointSize() + 4);
  view->setFont(font);
  std::u16string text;
  for (int i = 0; i < 500; ++i) text += u"line\n";
  text += std::u16string(5000, u'x');
  view->SetText(text);
  // The caret goes to the very end while the window is hidden; scrolling to it can only happen
  // once the window is shown.
  view->Select(text.size(), text.size());
  QScrollBar* vertical = view->verticalScrollBar();
  QScrollBar* horizontal = view->horizontalScrollBar();
  // The vertical bar counts lines: with 501 lines and a page step's worth visible, the maximum is
  // 501 minus the step. A caret at the end needs both bars at their far positions.
  const auto fitted = [&] {
    // A page is the lines that fit whole in the larger font.
    const qreal lineHeight = view->CharacterRect(0).height();
    EXPECT_LE(vertical->pageStep() * lineHeight, view->viewport()->height());
    // This lower bound is loose by two lines; it only stops the page step from being far smaller
    // than what fits.
    EXPECT_GT((vertical->pageStep() + 1) * lineHeight, view->viewport()->height() - 2 * lineHeight);
    EXPECT_EQ(vertical->maximum(), 501 - vertical->pageStep());
    EXPECT_EQ(vertical->value(), vertical->maximum());
    EXPECT_GT(horizontal->value(), 0);
    EXPECT_TRUE(QRectF(view->viewport()->rect()).contains(view->CaretRect()))
        << view->CaretRect().x() << "," << view->CaretRect().y();
  };
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  fitted();

  // While hidden, the view gets one more line, "more", and the caret is placed after it at
  // text.size() + 1 + 4.
  top.hide();
  view->Select(0, 0);
  view->SetText(text + u"\nmore");
  view->Select(text.size() + 5, text.size() + 5);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  // There are 502 lines now, so the maximum grows by one.
  EXPECT_EQ(vertical->maximum(), 502 - vertical->pageStep());
  EXPECT_EQ(vertical->value(), vertical->maximum());
  EXPECT_TRUE(QRectF(view->viewport()->rect()).contains(view->CaretRect()));
}

// The colour of the view's pixels in a row band, counted by kind.
struct Pixels {
  // Pixels that exactly match the active highlight colour.
  int highlight = 0;
  // Every other pixel that is not the base colour: text, caret and the anti-aliased edges of the
  // highlight alike.
  int ink = 0;
};

// Rows from top up to, but not including, bottom are clamped to the image. Colours are compared
// exactly as RGB values.
Pixels CountPixels(const QImage& image, int top, int bottom, const QPalette& palette) {
  Pixels counted;
  const QRgb base = palette.color(QPalette::Base).rgb();
  const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
  for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == highlight) {
        ++counted.highlight;
      } else if (pixel != base) {
        ++counted.ink;
      }
    }
  }
  return counted;
}

TEST_F(TextViewTest, PaintsTheVisibleLinesAndTheSelection) {
  view->SetText(u"first line\nsecond line\nthird");
  // The second line starts at 11, so 13 to 18 is "cond " inside it; the first and third lines stay
  // unselected.
  view->Select(13, 18);  // within the second line
  const QImage image = view->viewport()->grab().toImage();
  // Character rectangles are in device-independent pixels while the grabbed image is in device
  // pixels, so each band is scaled by the image's device pixel ratio.
  const int height = static_cast<int>(view->CharacterRect(0).height());
  const int top = static_cast<int>(view->CharacterRect(0).top());
  const auto band = [&](int line) {
    const double scale = image.devicePixelRatio();
    return CountPixels(image, static_cast<int>((top + line * height) * scale),
                       static_cast<int>((top + (line + 1) * height) * scale), view->palette());
  };
  EXPECT_GT(band(0).ink, 20);
  EXPECT_EQ(band(0).highlight, 0);
  EXPECT_GT(band(1).highlight, 50);
  EXPECT_GT(band(2).ink, 20);
  // The band below the third line must be empty: no text, no highlight and no caret painted there.
  EXPECT_EQ(band(3).ink + band(3).highlight, 0);
}

TEST_F(TextViewTest, PaintsTheVisibleStretchOfAVeryLongLine) {
  // 20000 copies of "word\t" followed by "END" make 100003 code units on one line, far wider than
  // any viewport.
  std::u16string line;
  for (int i = 0; i < 20000; ++i) line += u"word\t";
  line += u"END";
  view->SetText(line);
  Key(Qt::Key_End);
  EXPECT_GT(view->horizontalScrollBar()->value(), 100000);
  const QImage image = view->viewport()->grab().toImage();
  // Only rows down to the caret's bottom are counted, which covers the single line of text.
  const int bottom = static_cast<int>((view->CaretRect().bottom() + 1) * image.devicePixelRatio());
  EXPECT_GT(CountPixels(image, 0, bottom, view->palette()).ink, 40);
  // The caret's x comes from remembered checkpoints: it must match a walk from the start.
  const qreal end = view->CaretRect().left();
  view->Select(line.size() - 3, line.size() - 3);
  const qreal beforeEnd = view->CaretRect().left();
  EXPECT_LT(beforeEnd, end);
  // A point just right of the end caret maps back to the line's end, so hit-testing and the caret
  // agree on positions this far along.
  EXPECT_EQ(view->OffsetAt({end + 1, view->CaretRect().center().y()}), line.size());
}

TEST_F(TextViewTest, LongLinePositionsFollowEditsBeforeThem) {
  std::u16string longLine;
  std::u16string otherLine;
  for (int i = 0; i < 600; ++i) {
    // Each long line is 3600 code units of short words and tabs. Because of the tabs, every later
    // position depends on all the text before it.
    longLine += u"ab\tcd ";
    otherLine += u"WWWWW\t";
  }
  // A second view of the same size measures each text from scratch and serves as the reference for
  // what the edited view remembers.
  TextView fresh(&top);
  fresh.resize(view->size());
  // The x of every tenth offset of the line, from its start, as a view that never saw the
  // text before measures it.
  const auto xs = [](TextView& v, std::size_t line) {
    const std::size_t start = v.Buffer().LineStart(line);
    const std::size_t end = v.Buffer().LineEnd(line);
    std::vector<qreal> found;
    for (std::size_t at = start; at <= end; at += 10)
      found.push_back(v.CharacterRect(at).left() - v.CharacterRect(start).left());
    return found;
  };
  // Loads the edited view's current text into the fresh view and compares the two views at every
  // tenth offset of the line.
  const auto expectSameAsFresh = [&](std::size_t line) {
    fresh.SetText(view->Buffer().Text());
    EXPECT_EQ(xs(*view, line), xs(fresh, line));
  };
  view->SetText(u"short\n" + longLine + u"\n" + otherLine);
  Key(Qt::Key_Down);
  Key(Qt::Key_End);
  xs(*view, 2);  // remembers positions on the second long line too
  const std::vector<qreal> before = xs(*view, 1);

  view->Select(11, 11);
  QTest::keyClicks(view, "WWW");
  expectSameAsFresh(1);
  // Shows the insertion did change the line, so agreeing with the fresh view proves something.
  EXPECT_NE(xs(*view, 1), before);

  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Return);  // both long lines move down one
  expectSameAsFresh(2);
  expectSameAsFresh(3);
  // Two undos take off the Return and the typing; the line's positions must then match the first
  // measurement exactly.
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  expectSameAsFresh(1);
  EXPECT_EQ(xs(*view, 1), before);
}

TEST_F(TextViewTest, ReadOnlyRefusesEditsButSelectsAndCopies) {
  const std::u16string text = u"a\rb\r\nc";
  view->SetText(text);
  // Each edit path below must leave the text alone: typed keys, Return, Backspace, Delete, paste
  // and an input-method commit.
  view->SetReadOnly(true);
  QTest::keyClicks(view, "xyz");
  Key(Qt::Key_Return);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Delete);
  Key(Qt::Key_V, Qt::ControlModifier);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("q"));
  QApplication::sendEvent(view, &commit);
  EXPECT_EQ(Text(), text);

  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  // The copy keeps the lone CR and the CR LF exactly as they are.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\rb\r\nc"));
  view->SetReadOnly(false);
  view->Select(1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  // Pasting at 1 inserts the whole copy: "a" + "a\rb\r\nc" + "\rb\r\nc".
  EXPECT_EQ(Text(), u"aa\rb\r\nc\rb\r\nc");
  Key(Qt::Key_Z, Qt::ControlModifier);
  // A single undo removes the whole paste.
  EXPECT_EQ(Text(), text);
}

// Opens the view's context menu, notes which items are enabled, and chooses the one named.
std::map<QString, bool> ChooseFromContextMenu(TextView* view, const QString& choice) {
  std::map<QString, bool> enabled;
  // The menu is opened by sendEvent below, and this zero-delay timer has to fire while that menu
  // is up. That can only happen inside an event loop the menu runs before sendEvent returns. If no
  // popup is active when the timer fires, nothing is recorded or chosen.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      // Ampersands mark access keys in menu text, so they are removed before names are compared.
      const QString name = action->text().remove(u'&');
      enabled[name] = action->isEnabled();
      if (name == choice) chosen = action;
    }
    menu->close();
    // The menu is closed before the choice is triggered, and a disabled item is never triggered.
    if (chosen && chosen->isEnabled()) chosen->trigger();
  });
  const QPoint at = view->viewport()->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &event);
  // `enabled` is captured by reference, so it holds the items only if the timer ran before this
  // point.
  return enabled;
}

TEST_F(TextViewTest, ContextMenuRunsTheOwnersClipboardCommands) {
  std::vector<std::string> ran;
  // The owner's handlers take Cut, Copy and Paste: choosing them only records the call, and the
  // text stays "abc".
  view->SetHandlers({.cut = [&] { ran.push_back("cut"); },
                     .copy = [&] { ran.push_back("copy"); },
                     .paste = [&] { ran.push_back("paste"); }});
  view->SetText(u"abc");
  view->Select(0, 2);
  ChooseFromContextMenu(view, QStringLiteral("Cut"));
  ChooseFromContextMenu(view, QStringLiteral("Copy"));
  ChooseFromContextMenu(view, QStringLiteral("Paste"));
  EXPECT_EQ(ran, (std::vector<std::string>{"cut", "copy", "paste"}));

  // Delete and Undo act in the view itself: Delete removes the selected "ab", and Undo brings it
  // back.
  ChooseFromContextMenu(view, QStringLiteral("Delete"));
  EXPECT_EQ(Text(), u"c");
  ChooseFromContextMenu(view, QStringLiteral("Undo"));
  EXPECT_EQ(Text(), u"abc");
  view->SetReadOnly(true);
  // When read-only, every item that would change the text is disabled, Undo and Redo included;
  // Copy and Select All stay enabled.
  const std::map<QString, bool> enabled = ChooseFromContextMenu(view, QString());
  EXPECT_EQ(enabled, (std::map<QString, bool>{{"Undo", false},
                                              {"Redo", false},
                                              {"Cut", false},
                                              {"Copy", true},
                                              {"Paste", false},
                                              {"Delete", false},
                                              {"Select All", true}}));
}

TEST_F(TextViewTest, FocusShowsTheCaretAndLosingItHidesIt) {
  // The fixture focused the view, so the caret shows; moving focus to the line edit hides it.
  EXPECT_TRUE(view->CaretShown());
  other->setFocus();
  EXPECT_FALSE(view->CaretShown());
  view->setFocus();
  EXPECT_TRUE(view->CaretShown());
}

TEST_F(TextViewTest, InputMethodPreEditAndCommit) {
  view->SetText(u"ab");
  view->Select(1, 1);
  const qreal caretBefore = view->CaretRect().left();
  // A pre-edit without attributes is shown at the caret but not stored in the buffer. The text
  // stays "ab" while the caret is drawn after the pre-edit.
  QInputMethodEvent preEdit(QStringLiteral("ni"), {});
  QApplication::sendEvent(view, &preEdit);
  EXPECT_EQ(Text(), u"ab");
  EXPECT_EQ(view->PreEdit(), QStringLiteral("ni"));
  EXPECT_GT(view->CaretRect().left(), caretBefore);

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xE4\xBD\xA0"));
  QApplication::sendEvent(view, &commit);
  EXPECT_EQ(Text(), u"a\u4F60b");
  EXPECT_TRUE(view->PreEdit().isEmpty());
  // The caret ends after the committed character: 1 + 1 = 2.
  EXPECT_EQ(view->Caret(), 2u);

  // A commit that replaces the character before the caret, as some input methods correct.
  QInputMethodEvent correct;
  // The replacement starts one code unit before the caret and spans one, so the character just
  // committed at 1 becomes Z.
  correct.setCommitString(QStringLiteral("Z"), -1, 1);
  QApplication::sendEvent(view, &correct);
  EXPECT_EQ(Text(), u"aZb");

  const QWidget* widget = view;
  // Called through a QWidget pointer, so the widget's public virtual query is used whatever access
  // the view's override has.
  EXPECT_EQ(widget->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("aZb"));
  EXPECT_EQ(widget->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
  const QRect caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // The caret rectangle is answered in the view's own coordinates: the viewport rectangle shifted
  // by where the viewport sits in the view.
  EXPECT_EQ(caret, view->CaretRect().translated(view->viewport()->pos()).toAlignedRect());
  // Two undos take off the correction and then the commit, each a step of its own.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"a\u4F60b");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"ab");
}

TEST_F(TextViewTest, AccessibleTextCaretAndSelection) {
  // The `s` suffix keeps the NUL, so the text is 14 code units: "one", CR LF, "two", NUL, "three".
  const std::u16string text = u"one\r\ntwo\0three"s;
  view->SetText(text);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  QAccessibleTextInterface* textInterface = accessible->textInterface();
  ASSERT_NE(textInterface, nullptr);
  EXPECT_EQ(textInterface->characterCount(), static_cast<int>(text.size()));
  const QString all = textInterface->text(0, textInterface->characterCount());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(all.utf16()), all.size()), text);
  EXPECT_EQ(accessible->text(QAccessible::Value), all);

  // Down from 0 reaches the second line's start, 5. Shift+Right then selects 5 to 6 and leaves the
  // caret at 6.
  Key(Qt::Key_Down);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(textInterface->cursorPosition(), 6);
  int start = -1;
  int end = -1;
  ASSERT_EQ(textInterface->selectionCount(), 1);
  textInterface->selection(0, &start, &end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 6);

  textInterface->setSelection(0, 0, 3);
  EXPECT_EQ(view->SelectedText(), u"one");
  // A point one pixel inside the left edge of character 6, at half its height, must map back to 6.
  const QRect r = textInterface->characterRect(6);
  EXPECT_EQ(textInterface->offsetAtPoint(r.topLeft() + QPoint(1, r.height() / 2)), 6);

  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  // Inserting at 3 puts "!" after "one"; the state must then report the view as editable.
  editable->insertText(3, QStringLiteral("!"));
  EXPECT_EQ(Text(), u"one!\r\ntwo\0three"s);
  EXPECT_TRUE(accessible->state().editable);

  view->SetReadOnly(true);
  EXPECT_TRUE(accessible->state().readOnly);
  // When read-only, the accessibility delete is refused like any other edit.
  editable->deleteText(0, 3);
  EXPECT_EQ(Text(), u"one!\r\ntwo\0three"s);
}

TEST_F(TextViewTest, DraggingTheSelectionMovesItOrWithCtrlCopiesItAsOneUndoStep) {
  // Each row loads a text, selects from anchor to caret, drags from one code unit inside the
  // selection, and drops at `dropAt` with or without Ctrl.
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t anchor, caret;
    std::size_t dropAt;
    Qt::KeyboardModifiers modifiers;
    std::u16string want;
    // A text::Range is a start and a length, as {10, 3} in the first row shows.
    text::Range wantSelected;
  };
  // Trace of "forward": "two" at 4 to 7 dropped at 13 leaves "one  three" and is inserted at 13 -
  // 3 = 10, then selected as {10, 3}. In "line breaks", "\rb" at 1 to 3 dropped at 7 leaves
  // "a\r\nc\n", five long, and lands at 7 - 2 = 5. Dropping onto the selection itself changes
  // nothing.
  const Case cases[] = {
      {"forward", u"one two three", 4, 7, 13, {}, u"one  threetwo", {10, 3}},
      {"backward", u"one two three", 13, 8, 0, {}, u"threeone two ", {0, 5}},
      {"ctrl copies", u"one two three", 4, 7, 0, Qt::ControlModifier, u"twoone two three", {0, 3}},
      {"line breaks move as they are", u"a\rb\r\nc\n", 1, 3, 7, {}, u"a\r\nc\n\rb", {5, 2}},
      {"onto its own selection", u"one two three", 4, 7, 5, {}, u"one two three", {4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(c.text);
    view->Select(c.anchor, c.caret);
    const std::u16string carried = view->SelectedText();
    std::vector<std::u16string> seen;
    // The runner records the text the view offers, checks that copy and move are both allowed, and
    // drops the data back onto the view at the target point. The drop's action becomes the drag's
    // result.
    OnDrag([&](std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
      const QString offered = data->text();
      seen.emplace_back(reinterpret_cast<const char16_t*>(offered.utf16()), offered.size());
      EXPECT_EQ(allowed, Qt::CopyAction | Qt::MoveAction);
      return Drop(data.get(), PointAt(c.dropAt), allowed, c.modifiers);
    });
    // One code unit past the selection's start, so the press lands inside it whichever way anchor
    // and caret point.
    DragSelectionFrom(std::min(c.anchor, c.caret) + 1);
    EXPECT_EQ(seen, std::vector<std::u16string>{carried});
    EXPECT_EQ(Text(), c.want);
    EXPECT_EQ(view->Selection(), c.wantSelected);
    // An unchanged text must leave nothing to undo, which also relies on SetText leaving no
    // history.
    if (c.want == c.text) {
      EXPECT_FALSE(view->Buffer().CanUndo());
      continue;
    }
    // A changed text must come back with a single undo, removal and insertion together.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), c.text);
    EXPECT_FALSE(view->Buffer().CanUndo()) << "the drop took more than one undo step";
  }
}

TEST_F(TextViewTest, DraggingOutOffersThePlainTextAndAMoveRemovesIt) {
  struct Case {
    const char* name;
    bool readOnly;
    Qt::DropAction target;  // what the other program's drop did
    Qt::DropActions wantAllowed;
    std::u16string want;
  };
  // Offsets: a 0, b 1, CR LF 2 and 3, c 4, U+2028 5, d 6, U+FEFF 7, e 8. The selection from 1 to 8
  // offers everything but the first and last letters, with the separator and format characters
  // unchanged.
  const std::u16string text = u"ab\r\nc\u2028d\uFEFFe";
  const Case cases[] = {
      {"moved", false, Qt::MoveAction, Qt::CopyAction | Qt::MoveAction, u"ae"},
      {"copied", false, Qt::CopyAction, Qt::CopyAction | Qt::MoveAction, text},
      {"refused", false, Qt::IgnoreAction, Qt::CopyAction | Qt::MoveAction, text},
      {"read-only offers only a copy", true, Qt::MoveAction, Qt::CopyAction, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(text);
    view->SetReadOnly(c.readOnly);
    view->Select(1, text.size() - 1);
    std::u16string offered;
    Qt::DropActions allowed;
    // The runner plays another program: it records what was offered and returns that program's
    // chosen action without dropping anything on the view.
    OnDrag([&](std::unique_ptr<QMimeData> data, Qt::DropActions actions) {
      EXPECT_TRUE(data->hasFormat(QStringLiteral("text/plain")));
      const QString plain = data->text();
      offered.assign(reinterpret_cast<const char16_t*>(plain.utf16()), plain.size());
      allowed = actions;
      return c.target;
    });
    DragSelectionFrom(2);
    EXPECT_EQ(offered, text.substr(1, text.size() - 2));
    EXPECT_EQ(allowed, c.wantAllowed);
    // Only a move removes the offered text, leaving "ae". A copy, a refusal and any drag from a
    // read-only view all keep it.
    EXPECT_EQ(Text(), c.want);
    if (c.want != text) {
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Text(), text);
    }
    // Read-only is reset at the end of each row, so the next row starts editable.
    view->SetReadOnly(false);
  }

  // A press inside the selection that never moves far is a click: the caret goes there.
  bool dragged = false;
  OnDrag([&](std::unique_ptr<QMimeData>, Qt::DropActions) {
    dragged = true;
    return Qt::IgnoreAction;
  });
  // The whole text is selected, so offset 5 lies inside the selection.
  view->Select(0, text.size());
  Click(PointAt(5));
  EXPECT_FALSE(dragged);
  // The click collapses the selection to a caret at 5.
  EXPECT_EQ(view->Selection(), (text::Range{5, 0}));
}

TEST_F(TextViewTest, DropsFromElsewhereInsertTheirPlainTextAtTheDropPoint) {
  struct Case {
    // Each row builds mime data of one format with given bytes, drops it at offset 9 with the
    // allowed actions, and names the action taken and the resulting text.
    const char* name;
    bool readOnly;
    const char* format;
    QByteArray bytes;
    Qt::DropActions allowed;
    Qt::DropAction wantAction;
    std::u16string want;
  };
  const std::u16string text = u"first\nsecond";
  // Offset 9 in "first\nsecond" falls after "sec". The text goes in there as given, its CR LF and
  // lone CR untouched, and a move offered from outside is taken as a move.
  const Case cases[] = {
      {"plain text", false, "text/plain", "X\r\nY\rZ", Qt::CopyAction, Qt::CopyAction,
       u"first\nsecX\r\nY\rZond"},
      {"a move from another program", false, "text/plain", "moved", Qt::MoveAction, Qt::MoveAction,
       u"first\nsecmovedond"},
      {"read-only", true, "text/plain", "X", Qt::CopyAction, Qt::IgnoreAction, text},
      {"not text", false, "application/octet-stream", "X", Qt::CopyAction, Qt::IgnoreAction, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->SetText(text);
    view->SetReadOnly(c.readOnly);
    QMimeData data;
    data.setData(QString::fromLatin1(c.format), c.bytes);
    // Read-only and non-text drops must come back as IgnoreAction from whichever stage refused
    // them.
    EXPECT_EQ(Drop(&data, PointAt(9), c.allowed), c.wantAction);
    EXPECT_EQ(Text(), c.want);
    if (c.want != text) {
      // The inserted text ends up selected: it starts at 9, and its length is how much the text
      // grew.
      EXPECT_EQ(view->Selection(), (text::Range{9, c.want.size() - text.size()}));
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Text(), text);
      // One undo removes the drop and leaves nothing more, so the drop was exactly one step.
      EXPECT_FALSE(view->Buffer().CanUndo());
    }
    view->SetReadOnly(false);
  }

  // A drop is a step of its own, apart from the typing before it.
  view->SetText(u"");
  QTest::keyClicks(view, "ab");
  QMimeData dropped;
  dropped.setText(QStringLiteral("X"));
  // "ab" was typed first and X is dropped at 2; one undo must remove only the drop.
  Drop(&dropped, PointAt(2), Qt::CopyAction);
  EXPECT_EQ(Text(), u"abX");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"ab");
}

// Where the platform has a primary selection (X11; not the offscreen platform, where this runs
// only the first check), selecting offers the text and a middle click pastes it at the point.
TEST_F(TextViewTest, MiddleClickPastesThePrimarySelection) {
  QClipboard* clipboard = QApplication::clipboard();
  view->SetText(u"alpha beta gamma");
  // Where there is no primary selection, a middle click must insert nothing, and the rest of the
  // test is skipped.
  if (!clipboard->supportsSelection()) {
    MiddleClick(PointAt(0));
    EXPECT_EQ(Text(), u"alpha beta gamma");
    GTEST_SKIP() << "this platform has no primary selection";
  }
  // Drag-selecting from 6 to 10 offers "beta" as the primary selection.
  Mouse(QEvent::MouseButtonPress, PointAt(6), Qt::LeftButton);
  Mouse(QEvent::MouseMove, PointAt(10), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, PointAt(10), Qt::NoButton);
  EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("beta"));
  // Shift+End widens the selection, and the primary selection follows it.
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("beta gamma"));

  // Clicking elsewhere keeps what was selected, as X11 programs do.
  Click(PointAt(0));
  EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("beta gamma"));
  // A middle click at 16, the end of the text, inserts the primary selection there and leaves the
  // caret after it: 16 + 10 = 26.
  MiddleClick(PointAt(16));
  EXPECT_EQ(Text(), u"alpha beta gammabeta gamma");
  EXPECT_EQ(view->Caret(), 26u);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), u"alpha beta gamma");

  // Replacing the selected text keeps the text that was offered.
  view->Select(0, 5);
  // Typing over "alpha" turns the text into "A beta gamma", while the primary selection keeps what
  // was selected before.
  QTest::keyClicks(view, "A");
  EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("alpha"));

  // Another program's selection, exactly, at the point clicked.
  clipboard->setText(QString::fromUtf16(u"x\r\ny"), QClipboard::Selection);
  // Offset 2 in "A beta gamma" is just before "beta", and the other program's text goes in
  // exactly, CR LF included.
  MiddleClick(PointAt(2));
  EXPECT_EQ(Text(), u"A x\r\nybeta gamma");

  // When read-only, a middle click inserts nothing.
  view->SetReadOnly(true);
  MiddleClick(PointAt(0));
  EXPECT_EQ(Text(), u"A x\r\nybeta gamma");
}

// A caret that moves away and comes back to where typing stopped still ends the run: the typing
// that follows is an undo step of its own, though it continues the text where the last one ended.
TEST(TextViewUndo, TypingAfterTheCaretMovedAwayAndBackIsAStepOfItsOwn) {
  QWidget top;
  auto* view = new TextView(&top);
  top.resize(300, 200);
  view->setGeometry(top.rect());
  top.show();
  view->setFocus();
  // Each key leaves the end of "ab" a different way; End then brings the caret back to 2, where
  // the typing stopped.
  for (const Qt::Key away : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Up}) {
    view->SetText(u"");
    QTest::keyClicks(view, "ab");
    QTest::keyClick(view, away);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClicks(view, "cd");
    ASSERT_EQ(view->Buffer().Text(), u"abcd");
    // One undo must remove only "cd", leaving "ab".
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->Buffer().Text(), u"ab")
        << "after moving away with " << QKeySequence(away).toString().toStdString();
  }
}

}  // namespace
}  // namespace win::qt::text_view

namespace win::qt::text_view {
namespace {

// Pixels of the colour in the view's viewport, by column of device-independent pixels.
std::vector<int> ColumnsOf(TextView* view, QColor colour) {
  // The grab is in device pixels, and each pixel counts toward the column of its
  // device-independent x, truncated: at a ratio of 2, device columns 6 and 7 both count for column
  // 3. Sizing the vector at width / ratio + 1 keeps the last truncated index in range. Only exact
  // colour matches count, so anti-aliased edges are left out.
  const QImage image = view->viewport()->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  std::vector<int> columns(static_cast<std::size_t>(image.width() / ratio) + 1, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) ++columns[static_cast<std::size_t>(x / ratio)];
  return columns;
}

// Sums the columns whose index lies in [left, right).
int CountWithin(const std::vector<int>& columns, qreal left, qreal right) {
  int count = 0;
  for (std::size_t x = 0; x < columns.size(); ++x)
    if (static_cast<qreal>(x) >= left && static_cast<qreal>(x) < right) count += columns[x];
  return count;
}

TEST_F(TextViewTest, RightToLeftCaretHighlightAndLinesInVisualOrder) {
  view->SetText(text_view_cases::kMixed);
  // Four Rights from 0 reach 4, the first Hebrew letter; the two Shift+Rights then select 4 to 6.
  Key(Qt::Key_Right);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  // The highlight covers the two Hebrew letters where they are shown, not the digits.
  const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
  const std::vector<int> lit = ColumnsOf(view, highlight);
  const QRectF shin = view->CharacterRect(4);
  const QRectF lamed = view->CharacterRect(5);
  // Each range is shrunk by a pixel on each side, so highlight at a shared edge does not count for
  // the neighbouring character.
  EXPECT_GT(CountWithin(lit, shin.left() + 1, shin.right() - 1), 0);
  EXPECT_GT(CountWithin(lit, lamed.left() + 1, lamed.right() - 1), 0);
  // The digits at 9 and 10 follow the Hebrew word logically, and none of their columns may be lit.
  const QRectF digits = view->CharacterRect(9).united(view->CharacterRect(10));
  EXPECT_EQ(CountWithin(lit, digits.left() + 1, digits.right() - 1), 0);
  // Right to left: the first letter stands right of the second.
  EXPECT_GT(shin.left(), lamed.left());

  // After two Hebrew letters the caret stands between the second and the third as shown.
  view->Select(6, 6);
  // With the caret at 6, it stands at lamed's left edge, which is also the right edge of the
  // character at 6 as shown right to left.
  EXPECT_NEAR(view->CaretRect().left(), lamed.left(), 0.5);
  EXPECT_NEAR(view->CaretRect().left(), view->CharacterRect(6).right(), 0.5);

  // A line that starts in Hebrew runs right to left: its Latin word is shown left of it.
  view->SetText(text_view_cases::kHebrewFirst);
  // In kHebrewFirst the first letter stands right of the fourth, and "abc" at 5 stands left of the
  // Hebrew.
  EXPECT_GT(view->CharacterRect(0).left(), view->CharacterRect(3).left());
  EXPECT_LT(view->CharacterRect(5).left(), view->CharacterRect(3).left());
}

TEST_F(TextViewTest, FormatCharactersGoToTheShaperAndOnlyControlsShowAsBoxes) {
  view->SetText(u"ab");
  Key(Qt::Key_End);
  // The caret's x after plain "ab" is the reference width for two letters.
  const qreal plain = view->CaretRect().left();
  // ZWJ, ZWNJ, soft hyphen, LRM and RLM between two letters take no room of their own.
  for (const char16_t invisible : {u'\u200D', u'\u200C', u'\u00AD', u'\u200E', u'\u200F'}) {
    SCOPED_TRACE(static_cast<int>(invisible));
    view->SetText(std::u16string{u'a', invisible, u'b'});
    Key(Qt::Key_End);
    // Within a pixel of that reference, so the character in between adds no width.
    EXPECT_NEAR(view->CaretRect().left(), plain, 1.0);
  }
  // What could break or reorder the line, or shows nothing at all, stays a visible box.
  for (const char16_t shown : {u'\u0001', u'\u007F', u'\u0085', u'\u2029', u'\u202E', u'\u2067',
                               u'\uFFFF', static_cast<char16_t>(0xD800)}) {
    SCOPED_TRACE(static_cast<int>(shown));
    view->SetText(std::u16string{u'a', shown, u'b'});
    // Each of these, placed between two letters, must be wider than 4 pixels.
    EXPECT_GT(view->CharacterRect(1).width(), 4.0);
  }
  // The Persian word keeps its ZWNJ inside one right-to-left run, in order.
  view->SetText(text_view_cases::kPersian);
  // In kPersian the ZWNJ is at 2. Letters 0, 3 and 7 stepping leftward show one run in logical
  // order, running right to left.
  EXPECT_GT(view->CharacterRect(0).left(), view->CharacterRect(3).left());
  EXPECT_GT(view->CharacterRect(3).left(), view->CharacterRect(7).left());
}

TEST_F(TextViewTest, AWordNearTheOldCutIsShapedWhole) {
  const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627";
  // 253 a's put the word at 253 to 257 and " end" at 258 to 261, so 259 is the e.
  view->SetText(std::u16string(253, u'a') + arabic + u" end");
  // The word runs right to left as one piece: its first letter is its rightmost, and it is as
  // wide as the word shaped by itself (joined forms, not five isolated letters).
  const QRectF first = view->CharacterRect(253);
  const QRectF last = view->CharacterRect(257);
  EXPECT_GT(first.left(), last.left());
  // The word's width, shaped on its own in the view's font, is the reference the five characters
  // together must match within a pixel.
  const qreal whole =
      QFontMetricsF(view->font())
          .horizontalAdvance(QString(reinterpret_cast<const QChar*>(arabic.data()), 5));
  EXPECT_NEAR(first.right() - last.left(), whole, 1.0);
  EXPECT_GT(view->CharacterRect(259).left(), first.right() - 0.5);  // " end" after it
}

TEST_F(TextViewTest, ALongRightToLeftLineIsShapedInStretchesAndEditsAtItsEnd) {
  std::u16string line;
  while (line.size() < 40000) line += u"\u0645\u0631\u062D\u0628\u0627 ";
  // Five-letter words with a space repeat until the line reaches 40000 code units, then one last
  // word without a space, so the line ends inside a right-to-left word.
  line += u"\u0645\u0631\u062D\u0628\u0627";
  view->SetText(line + u"\nnext");
  Key(Qt::Key_End);
  const std::size_t end = line.size();
  EXPECT_EQ(view->Caret(), end);
  const QRectF caret = view->CaretRect();
  // End must scroll so the caret at the far end of this long line sits inside the viewport.
  EXPECT_GE(caret.left(), 0);
  EXPECT_LE(caret.right(), view->viewport()->width());
  // The last word still runs right to left, joined: its first letter is its rightmost.
  EXPECT_GT(view->CharacterRect(end - 5).left(), view->CharacterRect(end - 1).left());
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Right);  // backwards in a right-to-left line
  EXPECT_EQ(view->Caret(), end - 7);
  for (int i = 0; i < 7; ++i) Key(Qt::Key_Left);
  EXPECT_EQ(view->Caret(), end);
  // Backspace removes the last letter at end - 1 and x takes its place, so the length and the
  // caret are back at `end`.
  Key(Qt::Key_Backspace);
  QTest::keyClicks(view, QStringLiteral("x"));
  EXPECT_EQ(Text(), line.substr(0, end - 1) + u"x\nnext");
  // A click where the caret is shown lands at the caret.
  const QRectF now = view->CaretRect();
  Click(QPointF(now.left(), now.center().y()).toPoint());
  // A click at the caret's shown left edge may land on either side of the boundary, so one code
  // unit either way is accepted.
  EXPECT_NEAR(static_cast<double>(view->Caret()), static_cast<double>(end), 1.0);
}

TEST_F(TextViewTest, PreEditShowsItsFormatsAndCursorAndHidesTheSelection) {
  view->SetText(u"abcdef");
  view->Select(0, 3);
  // Pure red marks the converted clause, so its pixels can be counted by exact colour.
  const QColor clause(255, 0, 0);
  QTextCharFormat converted;
  converted.setBackground(clause);
  QTextCharFormat raw;
  raw.setFontUnderline(true);
  // The formats cover pre-edit positions 0 to 2 and 2 to 3. The Cursor attribute with length 0
  // asks for no visible caret.
  const QList<QInputMethodEvent::Attribute> attributes = {
      {QInputMethodEvent::TextFormat, 0, 2, converted},
      {QInputMethodEvent::TextFormat, 2, 1, raw},
      {QInputMethodEvent::Cursor, 1, 0, {}},  // the input method hides the caret
  };
  QInputMethodEvent preEdit(QString::fromUtf8("\xE3\x81\x8B\xE3\x81\xAA\xE3\x81\x82"), attributes);
  QApplication::sendEvent(view, &preEdit);
  // Focus is set again before grabbing, so the view paints as focused.
  view->setFocus();
  const std::vector<int> red = ColumnsOf(view, clause);
  EXPECT_GT(CountWithin(red, 0, view->width()), 0);
  const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
  // The selection from 0 to 3 is still set, but no highlight pixels may show while composing.
  EXPECT_EQ(CountWithin(ColumnsOf(view, highlight), 0, view->width()), 0);
  EXPECT_FALSE(view->CaretShown());
  EXPECT_EQ(Text(), u"abcdef");  // nothing is replaced until the commit

  // A click while composing commits the pre-edit where it was composed before moving.
  view->Select(3, 3);
  // With the caret at 3, a new pre-edit is composed there. The click at 1 must first commit it at
  // 3, giving "abc" + the pre-edit + "def", and only then move the caret to 1.
  QInputMethodEvent again(QString::fromUtf8("\xE3\x81\x8B"), {});
  QApplication::sendEvent(view, &again);
  Click(PointAt(1));
  EXPECT_EQ(Text(), u"abc\u304Bdef");
  EXPECT_TRUE(view->PreEdit().isEmpty());
  EXPECT_EQ(view->Caret(), 1u);
  EXPECT_TRUE(view->CaretShown());
}

TEST_F(TextViewTest, HorizontalRangeShrinksOnceLongLinesAreDeleted) {
  // One 2000-character line followed by "short"; End on the first line scrolls far right.
  view->SetText(std::u16string(2000, u'x') + u"\nshort");
  Key(Qt::Key_End);
  // repaint() paints at once, so the maximum read next reflects a finished paint.
  view->viewport()->repaint();
  const int wide = view->horizontalScrollBar()->maximum();
  EXPECT_GT(wide, 1000);
  Key(Qt::Key_Home);
  // Shift+Down from the first line's start selects that line with its LF, so Delete leaves only
  // "short".
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Text(), u"short");
  view->viewport()->repaint();
  // With no long line left, the horizontal range must fall back to 0.
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TextViewTest, DragSelectHeldBelowTheViewKeepsScrolling) {
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"line\n";
  view->SetText(text);
  const QPoint start = PointAt(0);
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  // 30 pixels below the viewport, with no further mouse events sent while waiting.
  const QPoint below(start.x(), view->viewport()->height() + 30);
  Mouse(QEvent::MouseMove, below, Qt::LeftButton);
  const std::size_t first = view->FirstVisibleLine();
  // Only the view's own timing can scroll during this wait. More than three lines must pass in 600
  // ms, with the anchor still at 0 and the caret following the scroll.
  QTest::qWait(600);
  EXPECT_GT(view->FirstVisibleLine(), first + 3);
  EXPECT_EQ(view->Anchor(), 0u);
  EXPECT_GT(view->Caret(), view->Buffer().LineStart(first + 3));
  Mouse(QEvent::MouseButtonRelease, below, Qt::NoButton);
  const std::size_t released = view->FirstVisibleLine();
  // After the release, the view must stop scrolling by itself.
  QTest::qWait(200);
  EXPECT_EQ(view->FirstVisibleLine(), released);
}

TEST_F(TextViewTest, ReadOnlyRefusesCutAndPasteBeforeTheOwnersCommand) {
  std::vector<std::string> ran;
  view->SetHandlers({.cut = [&] { ran.push_back("cut"); },
                     .copy = [&] { ran.push_back("copy"); },
                     .paste = [&] { ran.push_back("paste"); }});
  view->SetText(u"abc");
  view->SetReadOnly(true);
  view->Select(0, 2);
  // Cut and Paste are refused by the view before the owner's handlers run, while Copy still
  // reaches its handler, so only "copy" is recorded.
  view->Cut();
  view->Paste();
  view->Copy();
  EXPECT_EQ(ran, (std::vector<std::string>{"copy"}));
}

}  // namespace
}  // namespace win::qt::text_view
