// The order in which Tab visits the controls that take the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::WindowTest;

win::TextBox* AddBox(win::Window* window, win::Twips top) {
  win::TextBoxOptions options;
  options.rect = {120, top, 2000, 285};
  options.locked = true;
  return win::AddTextBox(window, options);
}

TEST_F(WindowTest, SetTabOrderMovesAControlLaterInTheOrder) {
  // Made in the order a load makes them: the first row, the button, then the other rows.
  win::TextBox* first = AddBox(window, 300);
  win::ButtonOptions buttonOptions;
  buttonOptions.caption = u"&Display";
  buttonOptions.rect = {120, 3000, 2000, 255};
  win::Button* button = win::AddButton(window, buttonOptions);
  win::LabelOptions between;
  between.caption = u"Between";
  between.rect = {120, 900, 2000, 255};
  win::Label* label = win::AddLabel(window, between);
  win::TextBox* second = AddBox(window, 1200);

  win::SetTabOrder(first, second);
  win::SetTabOrder(second, button);
  win::SetTabOrder(button, label);  // a label takes no focus, wherever it stands
  ASSERT_TRUE(ShowActive());
  win::SetFocus(first);
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  const std::vector<QWidget*> expected{win::test::WidgetOf(first), win::test::WidgetOf(second),
                                       win::test::WidgetOf(button), win::test::WidgetOf(first)};
  EXPECT_EQ(visited, expected);
}

}  // namespace
