// Form1 as built: its frame, every control at its twips and the menus.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "designed_control_qt.h"
#include "form1_table.h"
#include "qt/text_view/text_view.h"
#include "window/common_controls.h"
#include "window/geometry.h"

namespace editor::test {
namespace {

// A fixed scale of 15 twips per pixel, which is 1440 twips per inch at 96 pixels per inch. Going
// from pixels to twips only multiplies, so no rounding enters the comparisons.
constexpr int kTwipsPerPixel = 15;

// Scales x, y, width and height alike. For example, a widget at (8, 16) that is 100 by 20 pixels
// gives (120, 240, 1500, 300) twips.
win::TwipsRect TwipsOf(const QRect& pixels) {
  return {pixels.x() * kTwipsPerPixel, pixels.y() * kTwipsPerPixel, pixels.width() * kTwipsPerPixel,
          pixels.height() * kTwipsPerPixel};
}

using ostiv::test::LightGrey;

using Form1Layout = Form1Test;

// The title is checked both on the Qt widget and through win::Caption, so the form's own caption
// and what the window shows must agree.
TEST_F(Form1Layout, WindowIsAFixedLightGreyFrameAroundItsClientArea) {
  QWidget* top = win::test::WidgetOf(form->window);
  QWidget* client = win::test::ClientAreaOf(form->window);
  EXPECT_EQ(top->windowTitle(), QString("Ostiv Penmorrow"));
  EXPECT_EQ(win::Caption(form->window), u"Ostiv Penmorrow");
  EXPECT_EQ(top->palette().color(QPalette::Window), LightGrey);

  EXPECT_EQ(TwipsOf(QRect({}, client->size())).width, Form1ClientSize.width);
  EXPECT_EQ(TwipsOf(QRect({}, client->size())).height, Form1ClientSize.height);
  const QMenuBar* bar = win::test::MenuBarOf(form->window);
  ASSERT_NE(bar, nullptr);
  // QRect::bottom() is the last row inside the bar, so the first row below it is bottom() + 1.
  EXPECT_EQ(client->y(), bar->geometry().bottom() + 1) << "the client area starts below the menu";

  // Fixed single: no resizing, close button only.
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  // Equal minimum and maximum sizes already forbid resizing; the flags then allow only the close
  // button.
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

// Only the extra form created here may add to the count, and it must add exactly one. Closing it
// and processing the pending events keeps it from outliving the test.
TEST_F(Form1Layout, CreationInitialisesTheCommonControls) {
  const int before = win::test::InitCommonControlsCallCount();
  auto second = CreateForm1(TestApp(), FakeServices());
  EXPECT_EQ(win::test::InitCommonControlsCallCount(), before + 1);
  win::CloseWindow(second->window);
  win::ProcessPendingEvents(TestApp());
}

// Each designed row must be a direct child of the client area, sit at its rectangle once converted
// to twips, and be visible. Captions and backgrounds are then checked for the whole table at once.
TEST_F(Form1Layout, EveryControlSitsAtItsTwipsWithItsCaptionAndBackground) {
  const std::vector<DesignedControl> controls = Form1Controls(*form);
  QWidget* client = win::test::ClientAreaOf(form->window);
  for (const DesignedControl& row : controls) {
    SCOPED_TRACE(row.name);
    QWidget* widget = win::test::WidgetOf(row.control);
    EXPECT_EQ(widget->parentWidget(), client);
    EXPECT_EQ(TwipsOf(widget->geometry()), row.rect);
    EXPECT_TRUE(widget->isVisible());
  }
  ostiv::test::ExpectCaptionsAndBackgrounds(controls);
}

TEST_F(Form1Layout, Text1IsAnEmptyEditableBoxWithBothBarsWhoseLinesRunOn) {
  // dynamic_cast gives null for any other widget type, so the ASSERT stops the test before edit is
  // dereferenced.
  auto* edit = dynamic_cast<win::qt::text_view::TextView*>(win::test::WidgetOf(form->Text1));
  ASSERT_NE(edit, nullptr) << "a multi-line text box";
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(edit->IsReadOnly());
  EXPECT_TRUE(edit->hasFocus()) << "the document has the focus when the window opens";
  EXPECT_TRUE(edit->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(edit->verticalScrollBar()->isVisible());

  // Sixty copies of "word " make one 300-character line. DeliverPendingEvents lets the view lay it
  // out before the rows are counted, and a single drawn row shows it was not wrapped.
  std::u16string wide;
  for (int i = 0; i < 60; ++i) wide += u"word ";
  win::SetText(form->Text1, wide);
  DeliverPendingEvents();
  EXPECT_EQ(ostiv::test::RowsDrawn(form->Text1), 1) << "a line wider than the box is not wrapped";
}

// A pointer to member lets one table be checked against the actual item of the form under test.
struct ExpectedItem {
  win::MenuItem* Form1::*item;
  QString caption;
  QString shortcut;  // portable text
};

struct ExpectedMenu {
  QString title;
  std::vector<ExpectedItem> items;
};

// The menu bar's actions are the menu titles, in order. Each title's submenu must match the
// expected items in count and order, hold the very action of the form's item, and carry its
// caption with its & mnemonic and its shortcut as portable text. An empty shortcut expects none.
TEST_F(Form1Layout, MenusHoldTheirItemsInOrderWithCaptionsAndShortcuts) {
  const std::vector<ExpectedMenu> menus{
      {"&File",
       {{&Form1::mnufilenew, "&New", "Ctrl+N"},
        {&Form1::mnuopen, "&Open", "Ctrl+O"},
        {&Form1::mnufs, "&Save", "Ctrl+S"},
        {&Form1::mnufas, "Save &As", "F12"},
        {&Form1::mnufp, "&Print", "Ctrl+P"},
        {&Form1::mnufqu, "&Quit", "F4"}}},
      {"&Edit",
       {{&Form1::mnuec1, "&Cut", "Ctrl+X"},
        {&Form1::mnuec0, "&Copy", "Ctrl+C"},
        {&Form1::mnuec, "&Paste", "Ctrl+V"},
        {&Form1::mnucl, "&Clear", ""}}},
      {"&Help", {{&Form1::mnuhs, "&About Ostiv Penmorrow", ""}}},
  };
  const QList<QAction*> titles = win::test::MenuBarOf(form->window)->actions();
  ASSERT_EQ(titles.size(), static_cast<qsizetype>(menus.size()));
  for (std::size_t m = 0; m < menus.size(); ++m) {
    SCOPED_TRACE(menus[m].title.toStdString());
    QAction* title = titles[static_cast<qsizetype>(m)];
    EXPECT_EQ(title->text(), menus[m].title);
    ASSERT_NE(title->menu(), nullptr);
    const QList<QAction*> items = title->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size()));
    for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
      const ExpectedItem& expected = menus[m].items[i];
      SCOPED_TRACE(expected.caption.toStdString());
      QAction* action = items[static_cast<qsizetype>(i)];
      EXPECT_EQ(action, win::test::ActionOf((*form).*expected.item)) << "the record's item";
      EXPECT_EQ(action->text(), expected.caption);
      EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), expected.shortcut);
      if (!expected.shortcut.isEmpty()) {
        // WindowShortcut makes the key fire whenever any widget of this window has the focus.
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
      }
    }
  }
}

}  // namespace
}  // namespace editor::test
