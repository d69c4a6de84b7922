// Form1 through a screen reader's eyes: every control named; the document is the one place
// the focus goes, so Tab types a tab there.
#include <QAccessible>

#include "program_windows.h"
#include "screen_reader.h"

namespace ostiv::test {
namespace {

using editor::Form1;
using Role = QAccessible::Role;

TEST_F(ProgramWindows, Form1ControlsAreNamedForAScreenReader) {
  Form1* f = ShowForm1();
  // The clickable labels are buttons; the status line and the version label are left out
  // until a command writes to them, and are status bars from then on.
  ExpectPresented({
      {"Text1", f->Text1, "Document", Role::EditableText},
      {"Label5", f->Label5, "Balloon help", Role::Button},
      {"Label1", f->Label1, "Quit", Role::Button},
      {"Label2", f->Label2, "About", Role::Button},
  });
  ExpectSilent("Label4", f->Label4);
  ExpectSilent("Label3", f->Label3);
  win::SetCaption(f->Label4, u"File opened");
  Click(f->Label2);
  ExpectPresented({
      {"Label4", f->Label4, "File opened", Role::StatusBar},
      {"Label3", f->Label3, "Version 2004", Role::StatusBar},
  });
}

TEST_F(ProgramWindows, Form1TabStaysInTheDocumentAndTypesATab) {
  Form1* f = ShowForm1();
  QList<QWidget*> stops;
  for (QWidget* widget : win::test::WidgetOf(f->window)->findChildren<QWidget*>()) {
    if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus)) stops << widget;
  }
  EXPECT_EQ(stops, QList<QWidget*>{win::test::WidgetOf(f->Text1)}) << "no other control takes it";
  const std::vector<NamedControl> known{{"Text1", f->Text1}};
  const std::vector<std::string> expected{"Text1", "Text1"};
  EXPECT_EQ(TabVisits(known, 1), expected) << "the document has the focus from the start";
  EXPECT_EQ(win::Text(f->Text1), u"\t");
}

}  // namespace
}  // namespace ostiv::test
