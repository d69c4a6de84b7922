#pragma once
// A shown Form1 on the offscreen platform, with fakes for the services whose faults are not
// what the test is after: the error reporter records, the file chooser answers from a queue,
// the printer records its calls. The clipboard and About box are the real ones unless a test
// replaces them. The window is closed, and its widgets deleted, when the test ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/form1.h"
#include "window/about_box.h"
#include "window/clipboard.h"
#include "window/platform_error.h"
#include "window_steps.h"

namespace editor::test {

using ostiv::test::DeliverPendingEvents;
using ostiv::test::ShowActive;
using ostiv::test::TestApp;

// What the fake printer was asked to do, in order.
struct PrinterCall {
  enum Kind { Print, SetFontSize, EndDoc } kind;
  std::u16string text;  // Print
  double points = 0;    // SetFontSize
  // Print: the text came through printInStretches, never as one copy of the whole.
  bool inStretches = false;
  // Print: the thread that handed the printer the text.
  std::thread::id thread{};
};

struct Form1Test : testing::Test {
  std::vector<win::PlatformError> errors;
  std::vector<win::Window*> errorOwners;
  // nullopt answers as a cancelled dialog; an empty queue fails the test.
  std::deque<std::optional<std::u16string>> openAnswers;
  std::deque<std::optional<std::u16string>> saveAnswers;
  std::vector<PrinterCall> printerCalls;
  // Set to make the fake printer throw at that step.
  std::optional<PrinterCall::Kind> printerFailsAt;

  std::unique_ptr<Form1> form;
  bool closed = false;

  Form1Services FakeServices() {
    Form1Services services;
    services.clipboard = win::SystemClipboard(TestApp());
    services.showError = [this](win::Window* owner, const win::PlatformError& error) {
      errorOwners.push_back(owner);
      errors.push_back(error);
    };
    services.fileChooser.chooseOpen = [this](win::Window*) { return Answer(openAnswers); };
    services.fileChooser.chooseSave = [this](win::Window*) { return Answer(saveAnswers); };
    services.printer = FakePrinter();
    services.aboutBox = win::ShellAboutA;
    services.longWork = win::RunLongWork;
    return services;
  }

  // Tests that need other services change them before calling Create.
  Form1Services services = FakeServices();

  void Create() {
    form = CreateForm1(TestApp(), services);
    win::OnDestroyed(form->window, [this] { closed = true; });
    ASSERT_TRUE(ShowActive(form->window));
    DeliverPendingEvents();
  }

  void SetUp() override { Create(); }

  ~Form1Test() override {
    if (form && !closed) win::CloseWindow(form->window);
    DeliverPendingEvents();
  }

  void Trigger(win::MenuItem* item) { win::test::ActionOf(item)->trigger(); }

  void Click(win::Label* label) { QTest::mouseClick(win::test::WidgetOf(label), Qt::LeftButton); }

  // A key as the user presses it: to whichever control of the window has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = win::test::WidgetOf(form->window);
    QTest::keyClick(target, key, modifiers);
    DeliverPendingEvents();
  }

  std::u16string Text() const { return win::Text(form->Text1); }
  std::u16string Status() const { return win::Caption(form->Label4); }

 private:
  std::optional<std::u16string> Answer(std::deque<std::optional<std::u16string>>& answers) {
    if (answers.empty()) {
      ADD_FAILURE() << "the file dialog was shown more often than the test expected";
      return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }

  win::Printer FakePrinter() {
    win::Printer printer;
    printer.print = [this](std::u16string_view text) {
      Step(PrinterCall::Print);
      printerCalls.push_back(
          {PrinterCall::Print, std::u16string(text), 0, false, std::this_thread::get_id()});
    };
    printer.printInStretches = [this](const win::TextReader& read) {
      Step(PrinterCall::Print);
      std::u16string text;
      read([&text](std::u16string_view stretch) {
        text += stretch;
        return true;
      });
      printerCalls.push_back(
          {PrinterCall::Print, std::move(text), 0, true, std::this_thread::get_id()});
    };
    printer.setFontSize = [this](double points) {
      Step(PrinterCall::SetFontSize);
      printerCalls.push_back({PrinterCall::SetFontSize, {}, points});
    };
    printer.endDoc = [this] {
      Step(PrinterCall::EndDoc);
      printerCalls.push_back({PrinterCall::EndDoc, {}, 0});
    };
    return printer;
  }

  void Step(PrinterCall::Kind kind) {
    if (printerFailsAt == kind) throw win::PlatformError{482, u"Printer error"};
  }
};

}  // namespace editor::test
