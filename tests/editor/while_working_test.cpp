// What the user does while Open, Save or Print works in the background, with the real long-work
// runner: every other command and all typing is refused with a visible sign, and a close request
// (close box, F4, the Quit label) is kept until the command has ended, which then closes the
// window without touching a control that is gone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "address_space.h"
#include "document/charset.h"
#include "form1_fixture.h"
#include "window/long_work.h"

namespace editor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The refusal note of the progress dialog, when one shows it.
bool RefusalShown() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    const auto* note = top->findChild<QLabel*>(QStringLiteral("refused"));
    if (note && note->isVisible()) return true;
  }
  return false;
}

enum class Slow { Open, Save, Print };

struct WhileWorking : Form1Test {
  QTemporaryDir dir;
  fs::path folder = dir.path().toStdString();
  fs::path source = folder / "source.txt";
  fs::path target = folder / "target.txt";

  // Set by the test: what the user does on the window thread while the slow part runs; the
  // work waits for it (10 s at most) before it does its own.
  std::function<void()> meanwhile;
  bool closedMeanwhile = false;
  bool refusalSeen = false;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    std::ofstream(source, std::ios::binary) << "from the file\n";
    services.longWork = [this](win::Window* owner, std::u16string_view what,
                               const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>& cancel) {
      std::atomic<bool> done{false};
      QTimer act;
      act.setSingleShot(true);
      QObject::connect(&act, &QTimer::timeout, [&] {
        if (meanwhile) meanwhile();
        DeliverPendingEvents();
        closedMeanwhile = closed;
        refusalSeen = RefusalShown();
        done = true;
      });
      act.start(20);
      win::RunLongWork(
          owner, what,
          [&](const win::ProgressReport& report) {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!done && std::chrono::steady_clock::now() < deadline)
              std::this_thread::sleep_for(5ms);
            work(report);
          },
          cancel);
    };
    Create();
    form->charset = Utf8Charset();
    win::SetText(form->Text1, u"the user's text");
  }

  void Run(Slow slow) {
    switch (slow) {
      case Slow::Open:
        openAnswers.push_back(source.u16string());
        Trigger(form->mnuopen);
        break;
      case Slow::Save:
        saveAnswers.push_back(target.u16string());
        Trigger(form->mnufs);
        break;
      case Slow::Print:
        Trigger(form->mnufp);
        break;
    }
    DeliverPendingEvents();
  }

  // What the command did, checked while the window is still there.
  void ExpectDone(Slow slow) {
    switch (slow) {
      case Slow::Open:
        EXPECT_EQ(Text(), u"from the file");
        EXPECT_EQ(Status(), u"File opened");
        break;
      case Slow::Save:
        EXPECT_EQ(ReadBytes(target), "the user's text\r\n");
        EXPECT_EQ(Status(), u"File Saved");
        break;
      case Slow::Print:
        ASSERT_EQ(printerCalls.size(), 3u);
        EXPECT_EQ(printerCalls[0].text, u"the user's text");
        break;
    }
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = win::test::WidgetOf(form->window);
    QTest::keyClick(target, key, modifiers);
  }
};

const char* Name(Slow slow) {
  return slow == Slow::Open ? "Open" : slow == Slow::Save ? "Save" : "Print";
}

TEST_F(WhileWorking, EveryOtherCommandAndTypingIsRefusedWithASign) {
  struct Attempt {
    const char* name;
    std::function<void(WhileWorking&)> act;
  };
  const Attempt attempts[] = {
      {"typing", [](WhileWorking&) { QTest::keyClicks(QApplication::focusWidget(), "xy"); }},
      {"Ctrl+V",
       [](WhileWorking& t) {
         t.form->services.clipboard.setText(u"pasted");
         t.Key(Qt::Key_V, Qt::ControlModifier);
       }},
      {"Ctrl+N", [](WhileWorking& t) { t.Key(Qt::Key_N, Qt::ControlModifier); }},
      // The dialog would show: the fake chooser has no answer queued and fails the test.
      {"Ctrl+O", [](WhileWorking& t) { t.Key(Qt::Key_O, Qt::ControlModifier); }},
      {"Ctrl+Z", [](WhileWorking& t) { t.Key(Qt::Key_Z, Qt::ControlModifier); }},
      {"About label",
       [](WhileWorking& t) {
         QTest::mouseClick(win::test::WidgetOf(t.form->Label2), Qt::LeftButton);
       }},
  };
  for (const Slow slow : {Slow::Open, Slow::Save, Slow::Print}) {
    for (const Attempt& attempt : attempts) {
      SCOPED_TRACE(std::string(Name(slow)) + ", " + attempt.name);
      win::CloseWindow(form->window);
      printerCalls.clear();
      closed = false;
      Create();
      form->charset = Utf8Charset();
      win::SetText(form->Text1, u"the user's text");
      win::SetFocus(form->Text1);
      meanwhile = [&] { attempt.act(*this); };
      refusalSeen = false;
      Run(slow);
      EXPECT_TRUE(refusalSeen) << "no sign that it was refused";
      ExpectDone(slow);
      EXPECT_EQ(win::Caption(form->Label3), u"") << "the About label's command ran";
      EXPECT_TRUE(errors.empty());
      EXPECT_FALSE(closed);
    }
  }
}

TEST_F(WhileWorking, ACloseRequestIsKeptUntilTheCommandHasEnded) {
  struct Request {
    const char* name;
    std::function<void(WhileWorking&)> act;
  };
  const Request requests[] = {
      {"F4", [](WhileWorking& t) { t.Key(Qt::Key_F4); }},
      {"Quit label",
       [](WhileWorking& t) {
         QTest::mouseClick(win::test::WidgetOf(t.form->Label1), Qt::LeftButton);
       }},
      {"close box", [](WhileWorking& t) { win::test::WidgetOf(t.form->window)->close(); }},
  };
  for (const Slow slow : {Slow::Open, Slow::Save, Slow::Print}) {
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(Name(slow)) + ", " + request.name);
      if (!closed) win::CloseWindow(form->window);
      fs::remove(target);
      printerCalls.clear();
      closed = false;
      Create();
      form->charset = Utf8Charset();
      win::SetText(form->Text1, u"the user's text");
      meanwhile = [&] { request.act(*this); };
      bool doneBeforeClose = false;
      win::OnDestroyed(form->window, [&] {
        // Runs as the window goes: the command's work must be complete by then.
        switch (slow) {
          case Slow::Open:
            doneBeforeClose = Status() == u"File opened";
            break;
          case Slow::Save:
            doneBeforeClose = Status() == u"File Saved";
            break;
          case Slow::Print:
            doneBeforeClose = printerCalls.size() == 3;
            break;
        }
      });
      Run(slow);
      EXPECT_FALSE(closedMeanwhile) << "the window went while the command worked";
      EXPECT_TRUE(closed) << "the close request was not carried out afterwards";
      EXPECT_TRUE(doneBeforeClose) << "the command did not finish before the window closed";
      EXPECT_TRUE(errors.empty());
    }
  }
}

// Print offers Cancel in its progress dialog: pressed, it asks the printer to stop, the dialog
// says so, and a cancelled job shows no error.
TEST_F(WhileWorking, PrintsProgressDialogCancelsTheJob) {
  std::atomic<bool> cancelled{false};
  form->services.printer.cancel = [&] { cancelled = true; };
  form->services.printer.endDoc = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!cancelled && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    if (cancelled) throw win::PrintCancelled{};
  };
  QString saidAfterCancel;
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      for (QPushButton* button : top->findChildren<QPushButton*>()) {
        if (button->text() != QStringLiteral("Cancel") || !button->isEnabled()) continue;
        QTest::mouseClick(button, Qt::LeftButton);
        if (const auto* label = button->window()->findChild<QLabel*>()) {
          saidAfterCancel = label->text();
        }
      }
    }
  });
  presser.start(20);
  win::SetCaption(form->Label4, u"File opened");
  Run(Slow::Print);
  EXPECT_TRUE(cancelled) << "no Cancel in the progress dialog, or it did not reach the printer";
  EXPECT_EQ(saidAfterCancel.toStdU16String(), win::kCancellingWork);
  EXPECT_TRUE(errors.empty()) << "a cancelled job was reported as an error";
  EXPECT_EQ(Status(), u"File opened");
  EXPECT_EQ(Text(), u"the user's text");
}

// No thread for the slow part (pthread_create fails with EAGAIN, as under `prlimit --nproc`):
// in a child process that may start no further thread, each command shows error 7 and the
// text and the status line stay as they were. The limit does not bind root, whom CI runs as, so
// a child running as root first becomes the user nobody; its folder goes before, as it can no
// longer remove it then, and nothing may need it.
TEST_F(WhileWorking, NoThreadForTheWorkIsAMessageAndTheTextStays) {
  if (ostiv::test::kUnderSanitizer) {
    GTEST_SKIP() << "a sanitizer starts threads of its own";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  services.longWork = win::RunLongWork;
  for (const Slow slow : {Slow::Open, Slow::Save, Slow::Print}) {
    SCOPED_TRACE(Name(slow));
    EXPECT_EXIT(
        {
          bool reported = false;
          bool kept = false;
          try {
            win::CloseWindow(form->window);
            closed = false;
            Create();
            win::SetText(form->Text1, u"the user's text");
            win::SetCaption(form->Label4, u"File opened");
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            constexpr uid_t kNobody = 65534;
            if (geteuid() == 0 && (setresgid(kNobody, kNobody, kNobody) != 0 ||
                                   setresuid(kNobody, kNobody, kNobody) != 0)) {
              std::_Exit(2);
            }
            const rlimit none{};
            if (setrlimit(RLIMIT_NPROC, &none) != 0) std::_Exit(3);
            Run(slow);
            reported = errors.size() == 1 && errors[0].number == 7;
            kept = Text() == u"the user's text" && Status() == u"File opened" &&
                   printerCalls.empty() && !closed;
          } catch (...) {
            // What would have ended the program.
            std::fprintf(stderr, "escaped an exception\n");
          }
          std::fprintf(stderr, "reported=%d kept=%d\n", reported, kept);
          std::_Exit(reported && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "reported=1 kept=1");
  }
}

}  // namespace
}  // namespace editor::test
