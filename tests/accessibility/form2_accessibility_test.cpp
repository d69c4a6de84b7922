// Form2 through a screen reader's eyes: every control named, the adapter address readable,
// and Tab going down the window.
#include <QGuiApplication>
#include <QIcon>

#include "program_windows.h"
#include "screen_reader.h"

namespace ostiv::test {
namespace {

using profiler::Form2;
using Role = QAccessible::Role;

TEST_F(ProgramWindows, Form2ControlsAreNamedForAScreenReader) {
  // As the program starts: its own icon is the App's, which Picture1 shows.
  const QIcon icon(":/icons/ostivprof.png");
  ASSERT_FALSE(icon.isNull());
  QGuiApplication::setWindowIcon(icon);
  Form2* f = ShowForm2();
  ExpectPresented({
      {"Label1", f->Label1, "ostiv System Profiler", Role::StaticText},
      {"Label2", f->Label2, "Ostiv System  XP version: 2004(12.04.250)", Role::StaticText},
      {"Picture1", f->Picture1, "Ostiv System Profiler icon", Role::Graphic},
      {"Label3", f->Label3, "Kernel version: 11.4.60", Role::StaticText},
      {"Label6", f->Label6, "System Drives", Role::StaticText},
      {"Drive1", f->Drive1, "System Drives", Role::ComboBox},
      {"Label9", f->Label9, "Windows version information", Role::Button},
      {"Label7", f->Label7, "Network information", Role::StaticText},
      {"Line1", f->Line1, "Line", Role::Separator},
      {"Label8", f->Label8, "Network adaptor MAC address:", Role::StaticText},
      {"Text1", f->Text1, "Network adaptor MAC address", Role::EditableText},
      {"Label5", f->Label5, "Version 8.0-Copyright (C) 2004 Ostiv", Role::StaticText},
      {"Label4", f->Label4, "Quit", Role::Button},
  });
  ExpectSilent("Label10", f->Label10);
}

TEST_F(ProgramWindows, Form2AdapterAddressIsReadAloudAndReadOnly) {
  Form2* f = ShowForm2();
  const ReadAloud address = ReadControl(f->Text1);
  EXPECT_EQ(address.value, ScriptedAddressText);
  EXPECT_EQ(address.text, ScriptedAddressText);
  EXPECT_TRUE(address.readOnly);
  EXPECT_FALSE(address.editable);
  EXPECT_FALSE(ReadControl(f->Drive1).value.isEmpty()) << "the chosen drive is read out";
}

TEST_F(ProgramWindows, Form2TabGoesDownTheWindow) {
  Form2* f = ShowForm2();
  win::SetFocus(f->Drive1);
  const std::vector<NamedControl> known{{"Drive1", f->Drive1}, {"Text1", f->Text1}};
  const std::vector<std::string> expected{"Drive1", "Text1", "Drive1"};
  EXPECT_EQ(TabVisits(known, 2), expected);
}

}  // namespace
}  // namespace ostiv::test
