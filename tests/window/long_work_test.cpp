// Long work off the window thread: the window keeps painting and takes no input, a progress
// dialog comes only for work that outlasts the delay, and what the work throws reaches the
// caller.

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "qt/test_access.h"
#include "window/controls.h"
#include "window/long_work.h"
#include "window/platform_error.h"
#include "window_fixture.h"

namespace ostiv::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts the paint events the window's widgets receive.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* top) {
    top->installEventFilter(this);
    for (QWidget* child : top->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The visible top-level widgets other than `except`: the progress dialog, if one shows.
QWidget* ShownDialog(QWidget* except) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != except && top->isVisible()) return top;
  }
  return nullptr;
}

// Calls `tick` on the window thread every 20 ms while work runs; RunLongWork's own loop
// delivers the calls.
struct Ticker {
  QTimer timer;
  explicit Ticker(std::function<void()> tick) {
    QObject::connect(&timer, &QTimer::timeout, std::move(tick));
    timer.start(20);
  }
};

struct LongWork : WindowTest {
  win::TextBox* box = nullptr;
  QWidget* top = nullptr;

  void SetUp() override {
    win::TextBoxOptions options;
    options.rect = {120, 120, 4000, 2000};
    options.multiLine = true;
    box = win::AddTextBox(window, options);
    top = win::test::WidgetOf(window);
    ASSERT_TRUE(ShowActive());
    win::SetFocus(box);
  }
};

TEST_F(LongWork, SlowWorkShowsProgressAfterTheDelayWhileTheWindowKeepsPainting) {
  PaintCounter counter(top);
  const int paintsBefore = counter.paints;
  std::atomic<bool> seen{false};
  bool shownTooEarly = false;
  QString title, text;
  int barValue = -1;
  const Clock::time_point start = Clock::now();
  Ticker ticker([&] {
    top->update();  // something to paint, as a blinking caret or a scrolled view would
    QWidget* dialog = ShownDialog(top);
    if (dialog && Clock::now() - start < win::kProgressDelay - 50ms) shownTooEarly = true;
    if (dialog && counter.paints > paintsBefore + 2) {
      title = dialog->windowTitle();
      if (auto* label = dialog->findChild<QLabel*>()) text = label->text();
      if (auto* bar = dialog->findChild<QProgressBar*>()) barValue = bar->value();
      seen = true;
    }
  });
  std::thread::id workThread;
  win::RunLongWork(window, u"Reading a large file", [&](const win::ProgressReport& report) {
    workThread = std::this_thread::get_id();
    report(1, 4);
    const Clock::time_point deadline = Clock::now() + 10s;
    while (!seen && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  });

  EXPECT_TRUE(seen) << "no progress dialog, or no painting, within 10 s";
  EXPECT_FALSE(shownTooEarly) << "the dialog came before the delay";
  EXPECT_NE(workThread, std::this_thread::get_id()) << "the work ran on the window thread";
  EXPECT_EQ(title.toStdString(), "Ostiv Tests") << "the program's caption";
  EXPECT_EQ(text.toStdString(), "Reading a large file");
  EXPECT_EQ(barValue, 250) << "a quarter done, of 1000 steps";
  EXPECT_EQ(ShownDialog(top), nullptr) << "the dialog goes with the work";
}

TEST_F(LongWork, QuickWorkShowsNoDialog) {
  // What every progress dialog that showed said.
  std::set<QString> shown;
  std::atomic<bool> slowShown{false};
  Ticker ticker([&] {
    if (QWidget* dialog = ShownDialog(top)) {
      if (auto* label = dialog->findChild<QLabel*>()) shown.insert(label->text());
      slowShown = shown.contains(QStringLiteral("Slow"));
    }
  });
  int result = 0;
  win::RunLongWork(window, u"Quick", [&](const win::ProgressReport&) { result = 42; });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ShownDialog(top), nullptr);

  // Slow work next, until its own dialog has shown: a dialog left to the quick work's timer,
  // started earlier, would have come before it.
  win::RunLongWork(window, u"Slow", [&](const win::ProgressReport&) {
    const Clock::time_point deadline = Clock::now() + 10s;
    while (!slowShown && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  });
  EXPECT_TRUE(slowShown);
  EXPECT_FALSE(shown.contains(QStringLiteral("Quick")));
}

TEST_F(LongWork, WhatTheWorkThrowsReachesTheCaller) {
  try {
    win::RunLongWork(window, u"Failing", [](const win::ProgressReport&) {
      throw win::PlatformError{61, u"Disk full"};
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const win::PlatformError& error) {
    EXPECT_EQ(error.number, 61);
    EXPECT_EQ(error.description, u"Disk full");
  }
  // The window takes keys again afterwards.
  QTest::keyClicks(win::test::WidgetOf(box), "ok");
  EXPECT_EQ(win::Text(box), u"ok");
}

// The note that the progress dialog adds when input was refused, if a dialog shows it.
bool RefusalShown(QWidget* window) {
  QWidget* dialog = ShownDialog(window);
  const auto* note = dialog ? dialog->findChild<QLabel*>(QStringLiteral("refused")) : nullptr;
  return note && note->isVisible() && note->text().toStdU16String() == win::kRefusedWhileWorking;
}

// Runs attempt on the window thread while work runs that waits for it, and tells whether the
// refusal's sign showed at once.
bool RefusedWhileWorking(win::Window* window, QWidget* top, const std::function<void()>& attempt) {
  std::atomic<bool> tried{false};
  bool refusalShown = false;
  int ticks = 0;
  Ticker ticker([&] {
    if (++ticks != 3) return;
    attempt();
    refusalShown = RefusalShown(top);
    tried = true;
  });
  win::RunLongWork(window, u"Busy", [&](const win::ProgressReport&) {
    const Clock::time_point deadline = Clock::now() + 10s;
    while (!tried && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  });
  EXPECT_TRUE(tried) << "the attempt never ran";
  return refusalShown;
}

TEST_F(LongWork, TheWindowTakesNoInputWhileTheWorkRunsAndSaysSo) {
  win::SetText(box, u"kept");
  QWidget* edit = win::test::WidgetOf(box);
  const bool refusalShown = RefusedWhileWorking(window, top, [&] {
    // Typing, a click into the text, Ctrl+A and the close box.
    QTest::keyClicks(edit, "typed");
    QTest::mouseClick(edit->focusProxy() ? edit->focusProxy() : edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    top->close();
  });
  EXPECT_EQ(win::Text(box), u"kept");
  EXPECT_EQ(win::Selection(box), (win::TextRange{0, 0}));
  EXPECT_FALSE(closed) << "the close box was taken while the work ran";
  EXPECT_TRUE(win::IsWindowVisible(window));
  EXPECT_TRUE(refusalShown) << "the refused input left no sign, at once";

  // And afterwards it takes them again.
  QTest::keyClicks(edit, "!");
  EXPECT_EQ(win::Text(box), u"!kept");
}

// Edits that come past keys and clicks (an input method's commit, an assistive program's edit)
// are refused as typing is, with the same sign: the text the work's result replaces stays as it
// is, and the same edit goes through once the work is over.
TEST_F(LongWork, EditsFromAnInputMethodOrAnAssistiveProgramAreRefusedWhileTheWorkRuns) {
  struct Case {
    const char* name;
    std::function<void(QWidget* edit)> change;
  };
  const Case cases[] = {
      {"input method's commit",
       [](QWidget* edit) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("x"));
         QApplication::sendEvent(edit->focusProxy() ? edit->focusProxy() : edit, &commit);
       }},
      {"assistive program's insert",
       [](QWidget* edit) {
         QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
         ASSERT_NE(accessible, nullptr);
         ASSERT_NE(accessible->editableTextInterface(), nullptr);
         accessible->editableTextInterface()->insertText(0, QStringLiteral("x"));
       }},
  };
  // The program's own text view, as the editor's document box is (with a horizontal bar).
  win::TextBoxOptions options;
  options.rect = {120, 2200, 4000, 2000};
  options.multiLine = true;
  options.scrollBars = win::ScrollBars::Both;
  box = win::AddTextBox(window, options);
  QWidget* edit = win::test::WidgetOf(box);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::SetText(box, u"kept");
    EXPECT_TRUE(RefusedWhileWorking(window, top, [&] { c.change(edit); }))
        << "the refused edit left no sign, at once";
    EXPECT_EQ(win::Text(box), u"kept");
    c.change(edit);
    EXPECT_EQ(win::Text(box), u"xkept") << "the edit is taken once the work is over";
  }
}

// A window that asks before it closes is asked while the work runs too: the program decides.
TEST_F(LongWork, AWindowsCloseRequestHandlerIsAskedWhileTheWorkRuns) {
  int asked = 0;
  win::OnCloseRequest(window, [&] {
    ++asked;
    return false;
  });
  std::atomic<bool> tried{false};
  Ticker ticker([&] {
    if (tried) return;
    top->close();
    tried = true;
  });
  win::RunLongWork(window, u"Busy", [&](const win::ProgressReport&) {
    const Clock::time_point deadline = Clock::now() + 10s;
    while (!tried && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  });
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(closed);
}

// A close handler that agrees closes the window under the work: the window goes, with the
// progress dialog it owns, and the work still ends and returns as it would have.
TEST_F(LongWork, AWindowWhoseCloseHandlerAgreesMayGoWhileTheWorkRuns) {
  win::OnCloseRequest(window, [] { return true; });
  std::atomic<bool> tried{false};
  Ticker ticker([&] {
    // Once the dialog it owns is showing.
    if (tried || !ShownDialog(top)) return;
    top->close();
    tried = true;
  });
  bool ran = false;
  win::RunLongWork(window, u"Busy", [&](const win::ProgressReport&) {
    const Clock::time_point deadline = Clock::now() + 10s;
    while (!tried && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Time for the window thread to carry out the close.
    std::this_thread::sleep_for(200ms);
    ran = true;
  });
  EXPECT_TRUE(tried);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace ostiv::test
