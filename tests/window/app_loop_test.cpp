// Window lifetime: one window per slot, destruction by code or close box, and the message
// loop that ends when the last window is gone.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>
#include <memory>

#include "window/controls.h"
#include "window/single_window.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::TestWindowOptions;

// Owned by the slot through the unique_ptr its factory returns, and freed when its window is
// destroyed.
struct Form {
  win::Window* window = nullptr;
  win::Label* link = nullptr;
};

// The lambdas capture this, so the slot reaches these counters. A copied or moved object would
// still point at the original. The counters are declared before slot, so they are initialised
// before slot can call either lambda.
struct SingleWindowWithCounts {
  int creations = 0;
  int loads = 0;
  bool visibleDuringLoad = false;
  win::SingleWindow<Form> slot{[this] {
                                 ++creations;
                                 auto form = std::make_unique<Form>();
                                 form->window = win::AddWindow(TestApp(), TestWindowOptions());
                                 win::LabelOptions options;
                                 // The caption is read back by
                                 // HandlerOfTheClosedWindowRunsOnSafely after its window has
                                 // closed.
                                 options.caption = u"&Return";
                                 options.rect = {0, 0, 1500, 255};
                                 form->link = win::AddLabel(form->window, options);
                                 return form;
                               },
                               [this](Form& form) {
                                 ++loads;
                                 visibleDuringLoad = win::IsWindowVisible(form.window);
                               }};
};

// Flushes queued events, including deferred widget deletion, so each test ends with its widgets
// gone.
void DeliverPendingEvents() { win::ProcessPendingEvents(TestApp()); }

TEST(SingleWindow, ShowCreatesAndLoadsOnceThenOnlyRaises) {
  SingleWindowWithCounts form;
  EXPECT_EQ(form.slot.Get(), nullptr);
  Form* first = form.slot.Show();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(win::IsWindowVisible(first->window));
  // The load lambda records visibility. False means Show runs load before the first showing.
  EXPECT_FALSE(form.visibleDuringLoad) << "load runs before the window is first shown";
  EXPECT_EQ(form.slot.Show(), first);
  EXPECT_EQ(form.creations, 1);
  EXPECT_EQ(form.loads, 1);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 1);
  // Every test closes what it opened, so the next one starts with no open windows, as
  // ReturnsAtOnceWithoutWindows asserts.
  win::CloseWindow(first->window);
  DeliverPendingEvents();
}

TEST(SingleWindow, ClosingByCodeOrCloseBoxDestroysAndEmptiesTheSlot) {
  SingleWindowWithCounts form;
  int destroyed = 0;
  win::Window* window = form.slot.Show()->window;
  win::OnDestroyed(window, [&] { ++destroyed; });
  win::CloseWindow(window);
  // The slot empties inside CloseWindow, and the OnDestroyed handler has already run by then.
  EXPECT_EQ(form.slot.Get(), nullptr) << "emptied at once, before CloseWindow returns";
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  DeliverPendingEvents();

  window = form.slot.Show()->window;
  EXPECT_EQ(form.creations, 2);
  EXPECT_EQ(form.loads, 2);
  win::OnDestroyed(window, [&] { ++destroyed; });
  QWidget* widget = win::test::WidgetOf(window);
  QPointer<QWidget> watch(widget);
  // Closing the widget directly takes the same path as a click on the close box.
  widget->close();  // the close box
  EXPECT_EQ(form.slot.Get(), nullptr);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  DeliverPendingEvents();
  // QPointer turns null only once the widget is deleted, and that waits for the events to be
  // delivered.
  EXPECT_TRUE(watch.isNull()) << "the widgets go once the event is finished";
}

TEST(SingleWindow, HandlerOfTheClosedWindowRunsOnSafely) {
  SingleWindowWithCounts form;
  Form* shown = form.slot.Show();
  std::u16string readAfterClose;
  // The form record goes with its window; the handles of its controls stay usable until the
  // event is finished.
  win::OnClick(shown->link, [window = shown->window, link = shown->link, &readAfterClose] {
    win::CloseWindow(window);
    readAfterClose = win::Caption(link);
  });
  QTest::mouseClick(win::test::WidgetOf(shown->link), Qt::LeftButton);
  EXPECT_EQ(readAfterClose, u"&Return");
  EXPECT_EQ(form.slot.Get(), nullptr);
  DeliverPendingEvents();
}

TEST(MessageLoop, EndsWhenTheLastWindowCloses) {
  SingleWindowWithCounts first;
  SingleWindowWithCounts second;
  first.slot.Show();
  second.slot.Show();
  bool sawSecondOpen = false;
  // Posted calls run in order inside the loop. The second checks that the other window survived
  // the first close, then closes it, which ends the loop.
  win::Post(TestApp(), [&] { win::CloseWindow(first.slot.Get()->window); });
  win::Post(TestApp(), [&] {
    sawSecondOpen = second.slot.Get() != nullptr;
    win::test::WidgetOf(second.slot.Get()->window)->close();
  });
  EXPECT_EQ(win::RunMessageLoop(TestApp()), 0);
  EXPECT_TRUE(sawSecondOpen);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  DeliverPendingEvents();
}

TEST(MessageLoop, GoesOnWhenAHandlerClosesItsWindowAndOpensAnother) {
  SingleWindowWithCounts info;
  SingleWindowWithCounts main;
  Form* shown = info.slot.Show();
  // As a return link does: close this window, then show the other one anew.
  win::OnClick(shown->link, [&] {
    win::CloseWindow(shown->window);
    main.slot.Show();
  });
  bool closedLast = false;
  // The timer's context object: if the loop returns early, guard goes out of scope and the timer
  // never fires on dangling references.
  QObject guard;  // drops the timer should the loop end early
  win::Post(TestApp(), [&] {
    QTest::mouseClick(win::test::WidgetOf(shown->link), Qt::LeftButton);
    // A later turn of the loop, which an early end of the loop would never reach.
    QTimer::singleShot(10, &guard, [&] {
      ASSERT_NE(main.slot.Get(), nullptr);
      win::CloseWindow(main.slot.Get()->window);
      closedLast = true;
    });
  });
  EXPECT_EQ(win::RunMessageLoop(TestApp()), 0);
  EXPECT_TRUE(closedLast) << "the loop ended before the second window was closed";
  // The handler's Show made main's window exactly once.
  EXPECT_EQ(main.creations, 1);
  DeliverPendingEvents();
}

TEST(App, DesktopsMatchTheWindowsToTheDesktopEntryId) {
  // The test main starts the App as "ostiv-tests" with the id "org.ostiv.tests".
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.ostiv.tests");
  EXPECT_EQ(QCoreApplication::applicationName(), "ostiv-tests");
}

TEST(MessageLoop, ReturnsAtOnceWithoutWindows) {
  ASSERT_EQ(win::OpenWindowCount(TestApp()), 0);
  // With no windows open, the loop returns 0 at once instead of waiting.
  EXPECT_EQ(win::RunMessageLoop(TestApp()), 0);
}

}  // namespace
