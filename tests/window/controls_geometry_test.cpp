// Twips in, twips out: every kind of control sits where its twips say, 15 twips a pixel.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "qt/test_access.h"
#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::WindowTest;

// At 15 twips a pixel: 1440/15=96, 480/15=32, 4335/15=289, 375/15=25. Every value divides exactly,
// so the twips come back unchanged.
constexpr win::TwipsRect Rect{1440, 480, 4335, 375};
const QRect RectPixels(96, 32, 289, 25);

TEST_F(WindowTest, EveryKindOfControlSitsAtItsTwips) {
  win::LabelOptions label;
  label.caption = u"Label";
  label.rect = Rect;
  win::TextBoxOptions single;
  single.rect = Rect;
  win::TextBoxOptions multi;
  multi.rect = Rect;
  multi.multiLine = true;
  win::ButtonOptions button;
  button.caption = u"&Button";
  button.rect = Rect;
  win::PictureBoxOptions picture;
  picture.rect = Rect;

  const std::vector<std::pair<const char*, win::Control*>> controls{
      {"label", win::AddLabel(window, label)},
      {"single-line text box", win::AddTextBox(window, single)},
      {"multi-line text box", win::AddTextBox(window, multi)},
      {"button", win::AddButton(window, button)},
      {"picture box", win::AddPictureBox(window, picture)},
      {"drive list", win::AddDriveList(window, Rect)},
  };
  for (const auto& [kind, control] : controls) {
    SCOPED_TRACE(kind);
    // Each kind is checked both ways: the pixel rectangle of its widget, and the twips read back.
    EXPECT_EQ(win::test::WidgetOf(control)->geometry(), RectPixels);
    EXPECT_EQ(win::Geometry(control), Rect);
  }
}

TEST_F(WindowTest, MoveKeepsOrReplacesTheSize) {
  win::LabelOptions options;
  options.rect = Rect;
  win::Label* label = win::AddLabel(window, options);
  win::Move(label, 200, 530);
  // The position alone changes: 200/15≈13.3 rounds to 13 px, giving 195, and 530/15≈35.3 rounds to
  // 35 px, giving 525. The size stays 4335×375.
  EXPECT_EQ(win::Geometry(label), (win::TwipsRect{195, 525, 4335, 375}))
      << "positions round to whole pixels";
  // The rectangle form replaces the size too. Its top 200 becomes 195 as above, while 1800, 2985
  // and 285 divide exactly.
  win::Move(label, {1800, 200, 2985, 285});
  EXPECT_EQ(win::Geometry(label), (win::TwipsRect{1800, 195, 2985, 285}));
}

TEST_F(WindowTest, LineCoversItsEndPoints) {
  win::Line* horizontal = win::AddLine(window, {0, 2400, 6480, 2400});
  // A horizontal line spans its x-range and is one pixel, 15 twips, high.
  EXPECT_EQ(win::Geometry(horizontal), (win::TwipsRect{0, 2400, 6480, 15}));
  win::Line* vertical = win::AddLine(window, {300, 900, 300, 150});
  // End points given bottom-to-top: the top is the smaller y, 150, and the height is 900−150=750.
  EXPECT_EQ(win::Geometry(vertical), (win::TwipsRect{300, 150, 15, 750}));
}

TEST_F(WindowTest, AutoSizedPictureBoxTakesTheIconsSize) {
  win::PictureBoxOptions options;
  options.rect = {480, 600, 1000, 200};
  options.autoSize = true;
  // AutoSize ignores the 1000×200 asked for and takes the icon's 480×480 twips, which is 32×32
  // pixels.
  EXPECT_EQ(win::Geometry(win::AddPictureBox(window, options)),
            (win::TwipsRect{480, 600, 480, 480}));
}

TEST_F(WindowTest, MenuBarSitsAboveAnUnchangedClientArea) {
  // 6000×4500 twips is 400×300 pixels.
  ASSERT_EQ(win::ClientSize(window), (win::TwipsSize{6000, 4500}));
  win::AddMenuItem(win::AddMenu(window, u"&File"), {u"&New", {win::Modifiers::Ctrl, win::Key::N}});
  win::ShowWindow(window);
  win::ProcessPendingEvents(TestApp());
  const QMenuBar* bar = win::test::MenuBarOf(window);
  ASSERT_NE(bar, nullptr);
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(win::ClientSize(window), (win::TwipsSize{6000, 4500}));
  EXPECT_EQ(win::test::ClientAreaOf(window)->y(), bar->height());
  // The bar is added above the client area, so the outer widget grows by the bar's height and the
  // client size stays as it was.
  EXPECT_EQ(win::test::WidgetOf(window)->height(), 300 + bar->height());
}

// FixedSingle pins the minimum and maximum size together and keeps only the close button. The menu
// bar leaves the client size as given.
TEST(WindowFrame, FixedSingleCannotBeResizedAndHasNoMinimiseOrMaximise) {
  win::WindowOptions options = ostiv::test::TestWindowOptions({4725, 5145});
  options.border = win::Border::FixedSingle;
  win::Window* window = win::AddWindow(TestApp(), options);
  win::AddMenu(window, u"&File");
  QWidget* widget = win::test::WidgetOf(window);
  EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
  EXPECT_FALSE(widget->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(widget->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(win::ClientSize(window), (win::TwipsSize{4725, 5145}));
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

TEST(WindowFrame, CentredAtCreationSoAMoveBeforeTheFirstShowStands) {
  win::WindowOptions options = ostiv::test::TestWindowOptions({6945, 4605});
  options.startPosition = win::StartPosition::CenterScreen;
  win::Window* window = win::AddWindow(TestApp(), options);
  const win::TwipsSize screen = win::ScreenSize(TestApp());
  const win::TwipsRect outer = win::OuterRect(window);
  ASSERT_GT(screen.width, outer.width);
  // Whole pixels: within one pixel (15 twips) of the middle, before it is ever shown.
  EXPECT_NEAR(outer.left, (screen.width - outer.width) / 2, 15);
  EXPECT_NEAR(outer.top, (screen.height - outer.height) / 2, 15);

  // A load that places the window itself keeps that place.
  win::MoveWindow(window, 1500, 900);
  win::ShowWindow(window);
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(win::OuterRect(window).left, 1500);
  EXPECT_EQ(win::OuterRect(window).top, 900);
  // After showing, a move to a negative left edge is kept as given.
  win::MoveWindow(window, -150, 300);
  EXPECT_EQ(win::OuterRect(window).left, -150);
  EXPECT_EQ(win::OuterRect(window).top, 300);
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace
