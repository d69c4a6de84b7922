// Form1 as built: its frame, every control at its twips, the menus and the names a screen
// reader announces.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "window/common_controls.h"
#include "window/geometry.h"

namespace editor::test {
namespace {

constexpr int TwipsPerPixel = 15;

win::TwipsRect TwipsOf(const QRect& pixels) {
  return {pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel,
          pixels.width() * TwipsPerPixel, pixels.height() * TwipsPerPixel};
}

QColor BackColour(const QWidget* widget) { return widget->palette().color(QPalette::Window); }

const QColor LightGreyColour(0xE0, 0xE0, 0xE0);

using Form1Layout = Form1Test;

TEST_F(Form1Layout, WindowIsAFixedLightGreyFrameAroundItsClientArea) {
  QWidget* top = win::test::WidgetOf(form->window);
  QWidget* client = win::test::ClientAreaOf(form->window);
  EXPECT_EQ(top->windowTitle(), QString("Ostiv Penmorrow"));
  EXPECT_EQ(win::Caption(form->window), u"Ostiv Penmorrow");
  EXPECT_EQ(BackColour(top), LightGreyColour);

  EXPECT_EQ(TwipsOf(QRect({}, client->size())).width, 4725);
  EXPECT_EQ(TwipsOf(QRect({}, client->size())).height, 5145);
  const QMenuBar* bar = win::test::MenuBarOf(form->window);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(client->y(), bar->geometry().bottom() + 1) << "the client area starts below the menu";

  // Fixed single: no resizing, close button only.
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(Form1Layout, CreationInitialisesTheCommonControls) {
  const int before = win::InitCommonControlsCallCount();
  auto second = CreateForm1(TestApp(), FakeServices());
  EXPECT_EQ(win::InitCommonControlsCallCount(), before + 1);
  win::CloseWindow(second->window);
  win::ProcessPendingEvents(TestApp());
}

TEST_F(Form1Layout, EveryControlSitsAtItsTwips) {
  const std::vector<std::pair<const char*, std::pair<win::Control*, win::TwipsRect>>> controls{
      {"Text1", {form->Text1, {120, 120, 4455, 4335}}},
      {"Label4", {form->Label4, {0, 4440, 2535, 255}}},
      {"Label5", {form->Label5, {120, 4560, 2055, 255}}},
      {"Label1", {form->Label1, {2760, 4680, 855, 375}}},
      {"Label2", {form->Label2, {3720, 4680, 1095, 495}}},
      {"Label3", {form->Label3, {0, 4920, 1455, 255}}},
  };
  QWidget* client = win::test::ClientAreaOf(form->window);
  for (const auto& [name, placed] : controls) {
    SCOPED_TRACE(name);
    QWidget* widget = win::test::WidgetOf(placed.first);
    EXPECT_EQ(widget->parentWidget(), client);
    EXPECT_EQ(TwipsOf(widget->geometry()), placed.second);
    EXPECT_TRUE(widget->isVisible());
  }
}

TEST_F(Form1Layout, LabelsShowTheirCaptionsAndBackgrounds) {
  struct Expected {
    const char* name;
    win::Label* label;
    std::u16string caption;
    bool transparent;
  };
  const std::vector<Expected> labels{
      {"Label4", form->Label4, u"", true},       {"Label5", form->Label5, u"&Balloon help", true},
      {"Label1", form->Label1, u"&Quit", false}, {"Label2", form->Label2, u"&About", false},
      {"Label3", form->Label3, u"", false},
  };
  for (const auto& expected : labels) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(win::Caption(expected.label), expected.caption);
    const QWidget* widget = win::test::WidgetOf(expected.label);
    EXPECT_EQ(widget->autoFillBackground(), !expected.transparent);
    if (!expected.transparent) {
      EXPECT_EQ(BackColour(widget), LightGreyColour);
    }
  }
}

TEST_F(Form1Layout, Text1IsAnEmptyMultiLineBoxWithBothBarsAndNoWrapping) {
  auto* edit = qobject_cast<QPlainTextEdit*>(win::test::WidgetOf(form->Text1));
  ASSERT_NE(edit, nullptr) << "a multi-line text box";
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(edit->hasFocus()) << "the document has the focus when the window opens";
}

struct ExpectedItem {
  win::MenuItem* Form1::*item;
  QString caption;
  QString shortcut;  // portable text
};

struct ExpectedMenu {
  QString title;
  std::vector<ExpectedItem> items;
};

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
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
      }
    }
  }
}

TEST_F(Form1Layout, ScreenReadersGetANameForEveryControlThatShowsSomething) {
  auto name = [](win::Control* control) {
    return win::test::WidgetOf(control)->accessibleName();
  };
  EXPECT_EQ(name(form->Text1), QString("Document"));
  EXPECT_EQ(name(form->Label5), QString("Balloon help"));
  EXPECT_EQ(name(form->Label1), QString("Quit"));
  EXPECT_EQ(name(form->Label2), QString("About"));
  // The status line and version label announce the message they show.
  Click(form->Label2);
  EXPECT_EQ(name(form->Label3), QString("Version 2004"));
}

}  // namespace
}  // namespace editor::test
