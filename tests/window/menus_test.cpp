// Menus: titles and items in order, chosen by mouse or by shortcut.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>

#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::WindowTest;
using win::Key;
using win::Modifiers;

// Short names for the modifier values used in the shortcut records below.
constexpr Modifiers Ctrl = Modifiers::Ctrl;
constexpr Modifiers NoModifier = Modifiers::None;

TEST_F(WindowTest, MenusKeepTheirOrderCaptionsAndShortcuts) {
  win::Menu* file = win::AddMenu(window, u"&File");
  // An empty {} shortcut must produce an empty key sequence. Titles and items keep their "&"
  // markers in the action text.
  win::AddMenuItem(file, {u"&New", {Ctrl, Key::N}});
  win::AddMenuItem(file, {u"Save &As", {NoModifier, Key::F12}});
  win::AddMenuItem(file, {u"&Quit", {NoModifier, Key::F4}});
  win::Menu* edit = win::AddMenu(window, u"&Edit");
  win::AddMenuItem(edit, {u"&Clear", {}});

  QMenuBar* bar = win::test::MenuBarOf(window);
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> titles = bar->actions();
  ASSERT_EQ(titles.size(), 2);
  EXPECT_EQ(titles[0]->text(), "&File");
  EXPECT_EQ(titles[1]->text(), "&Edit");
  const QList<QAction*> items = titles[0]->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "&New");
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(items[1]->text(), "Save &As");
  EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::Key_F12));
  EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_TRUE(titles[1]->menu()->actions()[0]->shortcut().isEmpty());
}

TEST_F(WindowTest, ShortcutRecordsMapOntoTheToolkitsKeys) {
  // Both ends of each run of keys, and every modifier alone and together.
  const struct {
    // Each case pairs a shortcut record with the key sequence it must become. Key::None yields an
    // empty sequence even with Ctrl held, so the modifier alone binds nothing.
    win::Shortcut shortcut;
    QKeySequence expected;
  } cases[] = {
      {{Ctrl, Key::A}, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {{Ctrl, Key::Z}, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {{NoModifier, Key::F1}, QKeySequence(Qt::Key_F1)},
      {{NoModifier, Key::F12}, QKeySequence(Qt::Key_F12)},
      {{Modifiers::Shift, Key::F3}, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
      {{Modifiers::Alt, Key::Q}, QKeySequence(Qt::ALT | Qt::Key_Q)},
      {{Ctrl | Modifiers::Shift | Modifiers::Alt, Key::S},
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_S)},
      {{Ctrl, Key::None}, QKeySequence()},
  };
  win::Menu* menu = win::AddMenu(window, u"&Keys");
  for (const auto& c : cases) {
    // All cases go into one menu under the same caption, so only the shortcut differs between
    // items.
    const win::MenuItem* item = win::AddMenuItem(menu, {u"Item", c.shortcut});
    EXPECT_EQ(win::test::ActionOf(item)->shortcut(), c.expected)
        << c.expected.toString().toStdString();
  }
}

TEST_F(WindowTest, ShortcutsAndMenuChoicesRunTheirItemsHandler) {
  win::Menu* file = win::AddMenu(window, u"&File");
  std::vector<std::string> ran;
  win::MenuItem* newItem = win::AddMenuItem(file, {u"&New", {Ctrl, Key::N}});
  win::OnClick(newItem, [&] { ran.push_back("new"); });
  win::OnClick(win::AddMenuItem(file, {u"Save &As", {NoModifier, Key::F12}}),
               [&] { ran.push_back("save as"); });
  ASSERT_TRUE(ShowActive());

  QWidget* widget = win::test::WidgetOf(window);
  QTest::keyClick(widget, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_F12);
  // trigger() runs the handler without a shortcut, so "new" is recorded twice, first by Ctrl+N and
  // then by this call.
  win::test::ActionOf(newItem)->trigger();  // as a click on the item does
  EXPECT_EQ(ran, (std::vector<std::string>{"new", "save as", "new"}));

  // Access keys: Alt+F opens the menu, A chooses "Save &As".
  QTest::keyClick(widget, Qt::Key_F, Qt::AltModifier);
  // Alt+F must open the File menu as the active popup, and "A" pressed in it chooses "Save &As". A
  // size of 4 shows that Alt+F itself ran no handler.
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_A);
  EXPECT_EQ(ran.back(), "save as");
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(WindowTest, MenuShortcutsWinOverTheTextBoxsOwnKeys) {
  win::TextBoxOptions options;
  options.rect = {120, 120, 4455, 3000};
  options.multiLine = true;
  win::TextBox* box = win::AddTextBox(window, options);
  win::SetText(box, u"text");
  win::Menu* edit = win::AddMenu(window, u"&Edit");
  int pastes = 0;
  int copies = 0;
  win::OnClick(win::AddMenuItem(edit, {u"&Copy", {Ctrl, Key::C}}), [&] { ++copies; });
  win::OnClick(win::AddMenuItem(edit, {u"&Paste", {Ctrl, Key::V}}), [&] { ++pastes; });
  ASSERT_TRUE(ShowActive());
  win::SetFocus(box);
  ASSERT_TRUE(win::test::WidgetOf(box)->hasFocus());

  // The selection 0 to 4 covers all of "text". Ctrl+C and Ctrl+V must go to the menu handlers,
  // once each, instead of the box's own copy and paste.
  win::SetSelection(box, {0, 4});
  QTest::keyClick(win::test::WidgetOf(box), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(win::test::WidgetOf(box), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);
  // Typing still reaches the box.
  QTest::keyClicks(win::test::WidgetOf(box), "new");
  // Typing "new" replaces the selection that is still whole, leaving "new". A paste by the box
  // itself would have changed the text before this point.
  EXPECT_EQ(win::Text(box), u"new");
}

TEST_F(WindowTest, MenuHandlerMayCloseItsOwnWindow) {
  win::MenuItem* quit =
      win::AddMenuItem(win::AddMenu(window, u"&File"), {u"&Quit", {NoModifier, Key::F4}});
  // The handler closes the window from inside its own key dispatch; the F4 press must survive
  // this.
  win::OnClick(quit, [&] { win::CloseWindow(window); });
  ASSERT_TRUE(ShowActive());
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_F4);
  EXPECT_TRUE(closed);
  // Lets the events that the close posted run before the fixture tears down.
  win::ProcessPendingEvents(TestApp());
}

}  // namespace
