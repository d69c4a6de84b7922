// The commands that act on the window itself: New and Clear, the About box and the "&About"
// label, the balloon tip, Quit; and the keys that reach every command without a mouse.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "window/window_messages.h"

namespace editor::test {
namespace {

// What a modal dialog that came up during a call looked like; the watcher closes it.
struct SeenDialog {
  QString title;
  QStringList texts;
  // Kept so a test can check that the dialog's owner is the window and not some other top-level
  // widget.
  QWidget* parent = nullptr;
  bool modal = false;
};

// Runs call while watching for modal dialogs, closing each one it sees (as the user would).
std::vector<SeenDialog> WatchDialogs(const std::function<void()>& call) {
  std::vector<SeenDialog> seen;
  // The 20 ms timer only fires while call spins an event loop, such as a modal dialog's own exec,
  // so it sees each dialog while call is still blocked inside it.
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&seen] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    SeenDialog view{dialog->windowTitle(), {}, dialog->parentWidget(), dialog->isModal()};
    for (const QLabel* label : dialog->findChildren<QLabel*>()) view.texts << label->text();
    seen.push_back(view);
    // Rejecting the dialog ends its modal loop, which lets call go on; a command that waits on a
    // dialog still returns here.
    dialog->reject();
  });
  watcher.start();
  call();
  // Events call left queued are delivered while the watcher still runs, so a dialog that opens
  // from them is caught and closed too.
  win::ProcessPendingEvents(TestApp());
  return seen;
}

using WindowCommands = Form1Test;

TEST_F(WindowCommands, NewAndClearEmptyTheTextAndLeaveTheLabelsAlone) {
  for (win::MenuItem* item : {form->mnufilenew, form->mnucl}) {
    SCOPED_TRACE(win::test::ActionOf(item)->text().toStdString());
    // Both labels are preset to values that New and Clear must leave untouched; the status label
    // is Label4.
    win::SetCaption(form->Label4, u"File opened");
    win::SetCaption(form->Label3, u"Version 2004");
    win::SetText(form->Text1, u"unsaved\nwork");
    // Any confirmation question would be recorded in seen, so an empty list shows neither command
    // asks before emptying.
    const auto seen = WatchDialogs([&] { Trigger(item); });
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(Status(), u"File opened");
    EXPECT_EQ(win::Caption(form->Label3), u"Version 2004");
    EXPECT_TRUE(seen.empty()) << "no question is asked";
  }
}

TEST_F(WindowCommands, AboutLabelOnlyWritesTheVersion) {
  win::SetCaption(form->Label4, u"File Saved");
  const auto seen = WatchDialogs([&] { Click(form->Label2); });
  EXPECT_EQ(win::Caption(form->Label3), u"Version 2004");
  EXPECT_TRUE(seen.empty()) << "the label opens no dialog";
  EXPECT_EQ(Status(), u"File Saved");
  // The caption keeps its ampersand, which marks the access key that LabelsAnswerToTheirAccessKeys
  // presses with Alt+A.
  EXPECT_EQ(win::Caption(form->Label2), u"&About");
}

TEST_F(WindowCommands, AboutBoxIsAModalDialogOwnedByTheWindowAndTheCommandWaitsForIt) {
  bool returned = false;
  // returned only becomes true after Trigger comes back, and the watcher had to reject the box
  // first; seen holding one dialog shows the command waited for it.
  const auto seen = WatchDialogs([&] {
    Trigger(form->mnuhs);
    returned = true;
  });
  ASSERT_TRUE(returned);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].modal);
  EXPECT_EQ(seen[0].parent, win::test::WidgetOf(form->window));
  EXPECT_EQ(seen[0].title, QString("About Ostiv Penmorrow 2004"));
  EXPECT_TRUE(seen[0].texts.contains("Ostiv Penmorrow 2004"))
      << seen[0].texts.join('|').toStdString();
  EXPECT_TRUE(seen[0].texts.contains("Copyright (C) 2004 Ostiv"));
  EXPECT_EQ(win::Caption(form->Label3), u"") << "the About box does not write the version label";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed when the command returned";
}

TEST_F(WindowCommands, BalloonHelpPointsAtTheTextBox) {
  ASSERT_FALSE(win::test::VisibleBalloon());
  Click(form->Label5);
  const auto balloon = win::test::VisibleBalloon();
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->title, QString("Enter text"));
  EXPECT_EQ(balloon->text, QString("Enter any text you want into the textbox"));
  EXPECT_EQ(balloon->icon, win::kBalloonIconInfo);
  // The balloon is a child of Text1's widget, and that is how it points at the text box.
  EXPECT_EQ(balloon->widget->parentWidget(), win::test::WidgetOf(form->Text1));
  EXPECT_EQ(Text(), u"") << "the balloon only invites; it types nothing";
  // Closing the balloon and delivering the close keeps it from being found by VisibleBalloon in
  // the next test.
  balloon->widget->close();
  win::ProcessPendingEvents(TestApp());
}

struct QuitWay {
  const char* name;
  std::function<void(Form1Test&)> quit;
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const QuitWay& way, std::ostream* out) { *out << way.name; }

struct Quit : Form1Test, testing::WithParamInterface<QuitWay> {};

TEST_P(Quit, WithUnsavedTextEndsTheLoopWithoutAQuestion) {
  win::SetText(form->Text1, u"never saved");
  bool timedOut = false;
  QTimer guard;
  // If no quit path ends the loop within 10 s, the guard closes the window itself, so
  // RunMessageLoop returns and the test fails instead of hanging.
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    win::CloseWindow(form->window);
  });
  guard.start(10'000);

  std::vector<SeenDialog> seen;
  // Posting defers the quit until RunMessageLoop is running, so it ends that loop; WatchDialogs
  // around it records any question it asks.
  win::Post(TestApp(), [&] { seen = WatchDialogs([&] { GetParam().quit(*this); }); });
  const int code = win::RunMessageLoop(TestApp());

  EXPECT_FALSE(timedOut) << "the window was still open 10 s later";
  EXPECT_TRUE(closed);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Form1, Quit,
    testing::Values(QuitWay{"Menu", [](Form1Test& t) { t.Trigger(t.form->mnufqu); }},
                    QuitWay{"F4", [](Form1Test& t) { t.Press(Qt::Key_F4); }},
                    QuitWay{"QuitLabel", [](Form1Test& t) { t.Click(t.form->Label1); }},
                    QuitWay{"AltQ", [](Form1Test& t) { t.Press(Qt::Key_Q, Qt::AltModifier); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- keyboard ----

struct Key {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Every shortcut, with the text box holding the focus (it has keys of its own for most of
// them): each reaches its command.
TEST_F(WindowCommands, EveryShortcutRunsItsCommandWhileTheDocumentHasTheFocus) {
  int clipboardCalls = 0;
  const win::Clipboard real = form->services.clipboard;
  // Both wrappers count each call and then forward to the real clipboard; the test then expects
  // each of Ctrl+X, Ctrl+C and Ctrl+V to add exactly one call.
  form->services.clipboard.clear = [&] {
    ++clipboardCalls;
    real.clear();
  };
  form->services.clipboard.getText = [&] {
    ++clipboardCalls;
    return real.getText();
  };

  auto expectShortcut = [&](Qt::Key key, Qt::KeyboardModifiers modifiers,
                            const std::function<bool()>& ran) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    // Focus must be in Text1, so that the box's own handling of the key is what each shortcut has
    // to get past.
    ASSERT_TRUE(win::test::WidgetOf(form->Text1)->hasFocus());
    Press(key, modifiers);
    EXPECT_TRUE(ran());
  };

  win::SetText(form->Text1, u"text");
  expectShortcut(Qt::Key_N, Qt::ControlModifier, [&] { return Text().empty(); });

  // An empty answer acts as a cancelled dialog; the queue being empty afterwards proves the
  // chooser was asked, which means the command ran.
  openAnswers.push_back(std::nullopt);
  expectShortcut(Qt::Key_O, Qt::ControlModifier, [&] { return openAnswers.empty(); });
  saveAnswers.push_back(std::nullopt);
  expectShortcut(Qt::Key_S, Qt::ControlModifier, [&] { return saveAnswers.empty(); });
  saveAnswers.push_back(std::nullopt);
  expectShortcut(Qt::Key_F12, Qt::NoModifier, [&] { return saveAnswers.empty(); });
  // The Print command is expected to make three printer calls when it runs.
  expectShortcut(Qt::Key_P, Qt::ControlModifier, [&] { return printerCalls.size() == 3; });

  for (Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V}) {
    // before is read again for each key, so each shortcut must add exactly one call on its own.
    const int before = clipboardCalls;
    expectShortcut(key, Qt::ControlModifier, [&] { return clipboardCalls == before + 1; });
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(WindowCommands, LabelsAnswerToTheirAccessKeys) {
  // Alt+A runs the About label, which writes the version caption; Alt+B shows the balloon.
  Press(Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(win::Caption(form->Label3), u"Version 2004");
  Press(Qt::Key_B, Qt::AltModifier);
  const auto balloon = win::test::VisibleBalloon();
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->title, QString("Enter text"));
  balloon->widget->close();
}

// Alt and the menu's letter opens it; the item's letter runs the item.
TEST_F(WindowCommands, MenusOpenByAccessKey) {
  auto choose = [&](Qt::Key menuKey, Qt::Key itemKey) {
    Press(menuKey, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    // This ASSERT only leaves the lambda; the checks after choose then fail on the unchanged
    // state.
    ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr) << "Alt opened the menu";
    QTest::keyClick(popup, itemKey);
    win::ProcessPendingEvents(TestApp());
  };

  win::SetText(form->Text1, u"text");
  choose(Qt::Key_F, Qt::Key_N);
  EXPECT_EQ(Text(), u"");

  win::SetText(form->Text1, u"text");
  saveAnswers.push_back(std::nullopt);
  // A is the letter of Save As; the queued empty answer is used up only if that item ran.
  choose(Qt::Key_F, Qt::Key_A);
  EXPECT_TRUE(saveAnswers.empty()) << "Save &As";

  win::SetCaption(form->Label3, u"");
  // Under the Help menu, A opens the About box, which leaves Label3 empty, unlike the About label.
  const auto seen = WatchDialogs([&] { choose(Qt::Key_H, Qt::Key_A); });
  ASSERT_EQ(seen.size(), 1u) << "the About box";
  EXPECT_EQ(win::Caption(form->Label3), u"");
}

// Text1 is the only control that takes the focus, so Tab types a tab as in any plain-text
// editor; the labels and menus are reached by their access keys.
TEST_F(WindowCommands, TabTypesATabInTheDocument) {
  Press(Qt::Key_A);
  // Tab inserts a tab character between the two letters, and focus stays in Text1 instead of
  // moving on.
  Press(Qt::Key_Tab);
  Press(Qt::Key_B);
  EXPECT_EQ(Text(), u"a\tb");
  EXPECT_TRUE(win::test::WidgetOf(form->Text1)->hasFocus());
}

}  // namespace
}  // namespace editor::test
