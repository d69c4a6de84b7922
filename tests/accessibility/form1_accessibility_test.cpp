// Form1 through a screen reader's eyes: every control named; the document is the one place
// the focus goes, so Tab types a tab there.
#include <QAccessible>

#include "form1_fixture.h"
#include "form1_table.h"
#include "screen_reader.h"

namespace editor::test {
namespace {

using ostiv::test::ExpectPresented;
using ostiv::test::ReadControl;
using ostiv::test::TabVisits;

using Form1Accessibility = Form1Test;

TEST_F(Form1Accessibility, ControlsAreNamedForAScreenReader) {
  ExpectPresented(Form1Controls(*form));
  // Once written to, the status line and the version label are read as status bars.
  win::SetCaption(form->Label4, u"File opened");
  Click(form->Label2);
  const auto written = [&](const char* name, std::optional<std::string> announced) {
    for (DesignedControl row : Form1Controls(*form)) {
      if (row.name != name) continue;
      row.silentUntilWritten = false;
      row.announced = std::move(announced);
      row.role = ostiv::test::Role::StatusBar;
      return row;
    }
    ADD_FAILURE() << name << " is not in Form1's table";
    return DesignedControl{};
  };
  ExpectPresented({written("Label4", "File opened"), written("Label3", "Version 2004")});
  EXPECT_TRUE(errors.empty());
}

TEST_F(Form1Accessibility, VersionLabelAnnouncesTheMessageItShows) {
  Click(form->Label2);
  EXPECT_EQ(ReadControl(form->Label3).name, QString("Version 2004"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Form1Accessibility, TabStaysInTheDocumentAndTypesATab) {
  QList<QWidget*> stops;
  for (QWidget* widget : win::test::WidgetOf(form->window)->findChildren<QWidget*>()) {
    if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) stops << widget;
  }
  EXPECT_EQ(stops, QList<QWidget*>{win::test::WidgetOf(form->Text1)})
      << "no other control takes it";
  std::vector<std::string> expected = Form1TabOrder;
  expected.push_back(Form1TabOrder.front());
  EXPECT_EQ(TabVisits(ostiv::test::Named(Form1Controls(*form)), 1), expected)
      << "the document has the focus from the start";
  EXPECT_EQ(win::Text(form->Text1), u"\t");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace editor::test
