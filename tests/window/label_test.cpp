// Labels: access keys, clicks, background and sizing to the caption.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::WindowTest;

// Each label a test adds starts at this one rectangle; tests that need a second label move its top
// to 2400, or give it a rectangle of its own where it must overlap the first.
win::LabelOptions LabelWith(std::u16string caption) {
  win::LabelOptions options;
  options.caption = std::move(caption);
  options.rect = {240, 1800, 2415, 255};
  return options;
}

// Holds the plain text and the document position of the first underlined fragment; the default of
// -1 stays when no fragment is underlined.
struct Shown {
  QString text;
  int underlined = -1;  // position of the underlined character, -1 for none
};

// What the label draws: its rich text laid out as the label lays it out.
Shown ShownCaption(win::Label* label) {
  // The QLabel's text is parsed as HTML, so an underline becomes a fragment's font property, and
  // markup that should show as text must come back out as plain characters.
  QTextDocument document;
  document.setHtml(static_cast<QLabel*>(win::test::WidgetOf(label))->text());
  Shown shown{document.toPlainText(), -1};
  // Only the first block is walked, and the loop stops at the first underline. For "Save &As" the
  // shown text is "Save As" and the underlined "A" sits at position 5.
  for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
    if (it.fragment().charFormat().fontUnderline()) {
      shown.underlined = it.fragment().position();
      break;
    }
  }
  return shown;
}

struct CaptionCase {
  std::u16string caption;
  QString shown;
  int underlined;
};

TEST_F(WindowTest, CaptionShowsWithoutItsAccessKeyMarker) {
  // "&&" must show one literal ampersand with nothing underlined. The doubled space checks that
  // spaces are not collapsed as HTML would collapse them. "<b>&not</b>" must show its tags as text
  // rather than as markup or an entity, with "n" underlined at 3, after the three characters of
  // "<b>".
  const CaptionCase cases[] = {
      {u"&Windows version information", "Windows version information", 0},
      {u"Save &As", "Save As", 5},
      {u"Fish && Chips", "Fish & Chips", -1},
      {u"Ostiv System  XP version: 2004(12.04.250)", "Ostiv System  XP version: 2004(12.04.250)",
       -1},
      {u"<b>&not</b>", "<b>not</b>", 3},
      {u"", "", -1},
  };
  // A single label is reused for every case, so each SetCaption must replace the previous case's
  // underline and accessible name completely, including going back to an empty caption.
  win::Label* label = win::AddLabel(window, LabelWith(u""));
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.caption).toStdString());
    win::SetCaption(label, c.caption);
    // Caption returns the caption exactly as set, marker included; only the drawn text and the
    // accessible name lose it.
    EXPECT_EQ(win::Caption(label), c.caption) << "the caption keeps its marker";
    const Shown shown = ShownCaption(label);
    EXPECT_EQ(shown.text, c.shown);
    EXPECT_EQ(shown.underlined, c.underlined);
    EXPECT_EQ(win::test::WidgetOf(label)->accessibleName(), c.shown);
  }
}

TEST_F(WindowTest, LabelsAreReadByTheirCaptionAndByTheirGivenNameOnlyWhileEmpty) {
  win::Label* status = win::AddLabel(window, LabelWith(u""));
  // The given name stands in for the caption only while the caption is empty. Setting a caption
  // takes over, and clearing it brings "Status" back.
  win::SetAccessibleName(status, u"Status");
  const auto name = [&] { return win::test::WidgetOf(status)->accessibleName(); };
  EXPECT_EQ(name(), "Status");
  win::SetCaption(status, u"File &opened");
  EXPECT_EQ(name(), "File opened") << "the message itself, not the name that stood in for it";
  win::SetCaption(status, u"");
  EXPECT_EQ(name(), "Status");

  win::ButtonOptions options;
  options.caption = u"&Display Windows Information";
  win::Button* button = win::AddButton(window, options);
  EXPECT_EQ(win::test::WidgetOf(button)->accessibleName(), "Display Windows Information");
  // Buttons differ from labels here: a given name replaces the caption-derived name and outlasts
  // later caption changes.
  win::SetAccessibleName(button, u"Fill the rows");
  win::SetCaption(button, u"&Again");
  EXPECT_EQ(win::test::WidgetOf(button)->accessibleName(), "Fill the rows");
}

TEST_F(WindowTest, LabelForAControlNamesItForScreenReaders) {
  win::Label* label = win::AddLabel(window, LabelWith(u"System Drives"));
  win::DriveList* drives = win::AddDriveList(window, {1560, 1320, 4335, 315});
  // SetLabelFor must give the drive list exactly one Label relation, pointing at the label's
  // accessible interface, whose Name is the caption.
  win::SetLabelFor(label, drives);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(win::test::WidgetOf(drives));
  ASSERT_NE(list, nullptr);
  const auto labels = list->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front().first->text(QAccessible::Name), "System Drives");
  EXPECT_EQ(ShownCaption(label).text, "System Drives");
}

TEST_F(WindowTest, LabelClicksByMouseAndByAltWithItsAccessKey) {
  int quits = 0;
  int versions = 0;
  // The two labels sit 600 twips apart (tops 1800 and 2400), so each Alt key reaches only its own
  // handler.
  win::Label* quit = win::AddLabel(window, LabelWith(u"&Quit"));
  win::OnClick(quit, [&] { ++quits; });
  win::LabelOptions other = LabelWith(u"&Version");
  other.rect.top = 2400;
  win::Label* version = win::AddLabel(window, other);
  win::OnClick(version, [&] { ++versions; });
  ASSERT_TRUE(ShowActive());

  QTest::mouseClick(win::test::WidgetOf(quit), Qt::LeftButton);
  EXPECT_EQ(quits, 1);
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(quits, 2);
  EXPECT_EQ(versions, 0);
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(versions, 1);

  // The key follows the caption.
  win::SetCaption(version, u"Ve&rsion");
  // After the marker moves to "r", Alt+V must do nothing and Alt+R must click. The count going
  // from 1 to 2 on these two presses shows that only one of them ran the handler.
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_V, Qt::AltModifier);
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(versions, 2);
}

TEST_F(WindowTest, LabelWithoutClickHandlerLeavesItsAccessKeyToOthers) {
  // This label has no click handler, so it must not claim Alt+N; only "&New", which has one, does.
  win::AddLabel(window, LabelWith(u"&Network information"));
  int clicks = 0;
  win::LabelOptions options = LabelWith(u"&New");
  options.rect.top = 2400;
  win::OnClick(win::AddLabel(window, options), [&] { ++clicks; });
  ASSERT_TRUE(ShowActive());
  // Were both labels to claim Alt+N, the key would be ambiguous and run neither.
  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, AccessKeyOfALabelWithoutHandlerFocusesTheNextControlInTabOrder) {
  // The boxes are stacked at tops 0, 600, 1200 and 1800, and the test relies on tab order
  // following creation order: before, the two labels, hidden, next, then the last box.
  const auto box = [&](win::Twips top) {
    win::TextBoxOptions options;
    options.rect = {3000, top, 1500, 285};
    return win::AddTextBox(window, options);
  };
  win::TextBox* before = box(0);
  win::AddLabel(window, LabelWith(u"&Network information"));
  win::AddLabel(window, LabelWith(u"No key"));
  win::TextBox* hidden = box(600);
  win::SetVisible(hidden, false);
  win::TextBox* next = box(1200);
  box(1800);
  ASSERT_TRUE(ShowActive());
  win::SetFocus(before);

  QTest::keyClick(win::test::WidgetOf(window), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(win::test::WidgetOf(next)->hasFocus())
      << "past the labels and the hidden box, to the first control that can take the focus";
}

TEST_F(WindowTest, EmptyLabelWithoutHandlerLetsClicksThroughToTheLabelBeneath) {
  struct Overlay {
    const char* name;
    std::u16string caption;
    bool handler;
    bool clickReachesBeneath;
  };
  // Each case says whether a click on the overlapping part should reach the label beneath. Only an
  // empty overlay with no handler lets it through; either a caption or a handler makes the overlay
  // take the click.
  const Overlay cases[] = {
      {"empty, no handler", u"", false, true},
      {"a caption", u"over", false, false},
      {"a handler", u"", true, false},
  };
  for (const Overlay& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh window, closed and drained at the end, so that labels and handlers
    // from one case cannot catch the next case's click.
    win::Window* w = win::AddWindow(TestApp(), ostiv::test::TestWindowOptions());
    int beneath = 0;
    int over = 0;
    win::Label* link = win::AddLabel(w, LabelWith(u"&Windows version information"));
    win::OnClick(link, [&] { ++beneath; });
    win::LabelOptions overlay = LabelWith(c.caption);
    // The overlay starts at left 1800 while the link spans 240 to 2655, so the link's right end
    // lies under the overlay; the assertion below checks that the chosen point is in both.
    overlay.rect = {1800, 1800, 2895, 255};
    win::Label* top = win::AddLabel(w, overlay);
    if (c.handler) win::OnClick(top, [&] { ++over; });
    win::ShowWindow(w);
    win::ProcessPendingEvents(TestApp());

    // Through the window system, which picks the widget under the pointer, as for a user.
    QWidget* linkWidget = win::test::WidgetOf(link);
    const QPoint inBoth =
        linkWidget->mapTo(win::test::WidgetOf(w), QPoint(linkWidget->width() - 5, 8));
    ASSERT_TRUE(win::test::WidgetOf(top)->geometry().contains(
        linkWidget->mapToParent(QPoint(linkWidget->width() - 5, 8))));
    // The click goes to the native window at window coordinates rather than to a widget, so the
    // window system's hit test picks the receiver.
    QTest::mouseClick(win::test::WidgetOf(w)->windowHandle(), Qt::LeftButton, {}, inBoth);
    EXPECT_EQ(beneath, c.clickReachesBeneath ? 1 : 0);
    EXPECT_EQ(over, c.handler ? 1 : 0);
    win::CloseWindow(w);
    win::ProcessPendingEvents(TestApp());
  }
}

// Draws the client area and returns the colour at a point of the label.
QColor ColourInside(win::Window* window, win::Label* label) {
  // The label's geometry is in its parent's coordinates and is read as a point of this grabbed
  // image. The sample is taken two pixels in from the label's bottom-right corner.
  const QImage image = win::test::ClientAreaOf(window)->grab().toImage();
  const QRect rect = win::test::WidgetOf(label)->geometry();
  return image.pixelColor(rect.right() - 2, rect.bottom() - 2);
}

TEST(LabelBackground, TransparentLabelShowsTheWindowColouredOneItsOwn) {
  // This test builds its own window because it needs a window background colour of its own to
  // compare against.
  win::WindowOptions options = ostiv::test::TestWindowOptions();
  options.backColor = {0x20, 0x40, 0x60};
  win::Window* window = win::AddWindow(TestApp(), options);
  win::Label* transparent = win::AddLabel(window, LabelWith(u"a"));
  win::LabelOptions coloured = LabelWith(u"a");
  coloured.rect.top = 2400;
  coloured.backColor = win::kLightGrey;
  win::Label* grey = win::AddLabel(window, coloured);
  win::ShowWindow(window);
  win::ProcessPendingEvents(TestApp());

  EXPECT_EQ(ColourInside(window, transparent), QColor(0x20, 0x40, 0x60));
  // kLightGrey must be drawn as 0xE0E0E0, while the transparent label shows the window's 0x20,
  // 0x40, 0x60.
  EXPECT_EQ(ColourInside(window, grey), QColor(0xE0, 0xE0, 0xE0));
  win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

TEST_F(WindowTest, AutoSizedLabelFitsEachCaption) {
  win::LabelOptions options = LabelWith(u"");
  options.rect = {200, 230, 2055, 255};
  options.autoSize = true;
  win::Label* label = win::AddLabel(window, options);
  win::SetCaption(label, u"Windows version");
  const win::TwipsRect shortCaption = win::Geometry(label);
  // The label must grow past its designed width of 2055 for a long caption and shrink again for
  // "W", so the size follows each caption rather than only growing.
  win::SetCaption(label, u"Windows version, and a good deal more text than before");
  const win::TwipsRect longCaption = win::Geometry(label);
  EXPECT_EQ(longCaption.left, 195);
  EXPECT_EQ(longCaption.top, 225);
  EXPECT_GT(longCaption.width, shortCaption.width);
  EXPECT_GT(longCaption.width, 2055) << "grows past its designed width";

  QLabel* widget = static_cast<QLabel*>(win::test::WidgetOf(label));
  // Checked in pixels as well: the widget is at least as wide as its size hint and at least one
  // font line high.
  EXPECT_GE(widget->width(), widget->sizeHint().width());
  EXPECT_GE(widget->height(), widget->fontMetrics().height());

  win::SetCaption(label, u"W");
  EXPECT_LT(win::Geometry(label).width, shortCaption.width) << "and shrinks again";
}

TEST_F(WindowTest, NamedFontsKeepTheirSize) {
  win::LabelOptions options = LabelWith(u"ostiv System Profiler");
  // A fractional point size of 15.75 must come through unrounded, and the third field must set
  // bold on the second label.
  options.font = {"Arial", 15.75, false};
  QWidget* large = win::test::WidgetOf(win::AddLabel(window, options));
  options.font = {"MS Sans Serif", 8.25, true};
  QWidget* small = win::test::WidgetOf(win::AddLabel(window, options));
  EXPECT_DOUBLE_EQ(large->font().pointSizeF(), 15.75);
  EXPECT_TRUE(small->font().bold());
  EXPECT_GT(large->fontMetrics().height(), small->fontMetrics().height());
  EXPECT_EQ(QFontInfo(large->font()).family(), "Liberation Sans")
      << "Arial's metric-compatible stand-in";
}

}  // namespace
