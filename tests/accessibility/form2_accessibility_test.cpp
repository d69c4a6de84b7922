// Form2 through a screen reader's eyes: every control named, the adapter address readable,
// and Tab going down the window.
#include <QGuiApplication>
#include <QIcon>

#include "form2_table.h"
#include "profiler_fixture.h"
#include "screen_reader.h"

namespace profiler::test {
namespace {

using ostiv::test::ExpectPresented;
using ostiv::test::ReadAloud;
using ostiv::test::ReadControl;
using ostiv::test::TabVisits;

using Form2Accessibility = ProfilerTest;

TEST_F(Form2Accessibility, ControlsAreNamedForAScreenReader) {
  // As the program starts: its own icon is the App's, which Picture1 shows.
  const QIcon icon(":/icons/ostivprof.png");
  ASSERT_FALSE(icon.isNull());
  QGuiApplication::setWindowIcon(icon);
  ExpectPresented(Form2Controls(*ShowForm2()));
}

TEST_F(Form2Accessibility, AdapterAddressIsReadAloudAndReadOnly) {
  Form2* f = ShowForm2();
  const ReadAloud address = ReadControl(f->Text1);
  EXPECT_EQ(address.value, ScriptedAddressText);
  EXPECT_EQ(address.text, ScriptedAddressText);
  EXPECT_TRUE(address.readOnly);
  EXPECT_FALSE(address.editable);
  EXPECT_FALSE(ReadControl(f->Drive1).value.isEmpty()) << "the chosen drive is read out";
}

TEST_F(Form2Accessibility, TabGoesDownTheWindowAndRoundAgain) {
  Form2* f = ShowForm2();
  win::SetFocus(f->Drive1);
  std::vector<std::string> expected = Form2TabOrder;
  expected.push_back(Form2TabOrder.front());
  EXPECT_EQ(TabVisits(ostiv::test::Named(Form2Controls(*f)), 2), expected);
}

}  // namespace
}  // namespace profiler::test
