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
  // The status line and the version label are empty until a command writes to them; even
  // then a reader needs a name for them.
  ExpectPresented({
      {"Text1", f->Text1, "Document", Role::EditableText},
      {"Label4", f->Label4, std::nullopt, Role::StaticText},
      {"Label5", f->Label5, "Balloon help", Role::StaticText},
      {"Label1", f->Label1, "Quit", Role::StaticText},
      {"Label2", f->Label2, "About", Role::StaticText},
      {"Label3", f->Label3, std::nullopt, Role::StaticText},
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
