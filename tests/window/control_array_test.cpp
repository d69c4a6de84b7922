// New members of control arrays copy member 0 and start hidden.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::WindowTest;

// A member made by CreateArrayMember starts hidden and takes member 0's caption, current geometry,
// font, alignment and filled back colour, but not its click handler.
TEST_F(WindowTest, LabelMemberCopiesMemberZeroButNotItsClick) {
  win::LabelOptions options;
  options.caption = u"Row";
  options.rect = {120, 1080, 2055, 255};
  options.font = {"Arial", 12, true};
  options.backColor = win::Color{0x11, 0x22, 0x33};
  options.alignment = win::Alignment::Right;
  win::Label* first = win::AddLabel(window, options);
  int clicks = 0;
  win::OnClick(first, [&] { ++clicks; });
  // The move comes before the copy, so matching geometry shows that the current place is copied,
  // not the designed one.
  win::Move(first, 200, 230);

  win::Label* second = win::CreateArrayMember(first);
  EXPECT_FALSE(win::IsVisible(second));
  EXPECT_TRUE(win::IsVisible(first));
  EXPECT_EQ(win::Caption(second), u"Row");
  EXPECT_EQ(win::Geometry(second), win::Geometry(first));
  auto* copy = static_cast<QLabel*>(win::test::WidgetOf(second));
  auto* original = static_cast<QLabel*>(win::test::WidgetOf(first));
  EXPECT_EQ(copy->font(), original->font());
  EXPECT_EQ(copy->alignment(), original->alignment());
  EXPECT_TRUE(copy->autoFillBackground());
  EXPECT_EQ(copy->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));

  win::SetVisible(second, true);
  ASSERT_TRUE(ShowActive());
  QTest::mouseClick(copy, Qt::LeftButton);
  // A click on the new member never reaches member 0's handler.
  EXPECT_EQ(clicks, 0);
}

TEST_F(WindowTest, AutoSizeCarriesOverToNewMembers) {
  win::LabelOptions options;
  options.rect = {120, 1080, 2055, 255};
  options.autoSize = true;
  win::Label* first = win::AddLabel(window, options);
  win::Label* second = win::CreateArrayMember(first);
  // AutoSize was copied, so a long caption widens the member past the designed 2055 twips.
  win::SetCaption(second, u"A caption much wider than the designed two thousand twips");
  EXPECT_GT(win::Geometry(second).width, 2055);
}

TEST_F(WindowTest, TextBoxMemberCopiesTextLockAndFont) {
  win::TextBoxOptions options;
  options.text = u"value";
  options.rect = {2400, 1080, 3615, 285};
  options.locked = true;
  options.font = {"Arial", 10, false};
  win::TextBox* first = win::AddTextBox(window, options);
  // The change comes before the copy, so the member gets the current text, not options.text.
  win::SetText(first, u"changed");

  win::TextBox* second = win::CreateArrayMember(first);
  EXPECT_FALSE(win::IsVisible(second));
  EXPECT_EQ(win::Text(second), u"changed");
  EXPECT_TRUE(win::IsLocked(second));
  EXPECT_TRUE(static_cast<QLineEdit*>(win::test::WidgetOf(second))->isReadOnly());
  // The designed rectangle survives the copy exactly, because every value divides by 15.
  EXPECT_EQ(win::Geometry(second), (win::TwipsRect{2400, 1080, 3615, 285}));
  EXPECT_EQ(win::test::WidgetOf(second)->font(), win::test::WidgetOf(first)->font());
}

}  // namespace
