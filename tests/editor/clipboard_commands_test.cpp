// Cut, Copy and Paste on the real text box and the platform's own clipboard, chosen from the
// Edit menu; and a clipboard that cannot be used.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "form1_fixture.h"

namespace editor::test {
namespace {

// The three Edit menu commands; the test triggers each through its menu item.
enum class Command { Cut, Copy, Paste };

// What the clipboard holds before the command.
enum class Held { Text, ImageOnly, OtherTypeOnly };

// One row of the table. It gives the box's text and selection and what the clipboard holds before
// the command, then the text, selection and clipboard text expected after it.
struct ClipboardCase {
  const char* name;
  std::u16string text;
  // Start and length in UTF-16 units: {6, 5} on "Hello world" selects "world".
  win::TextRange selection;
  Command command;
  Held held;
  std::u16string heldText;  // with Held::Text
  std::u16string expectedText;
  win::TextRange expectedSelection;
  // nullopt: the clipboard holds no text afterwards.
  std::optional<std::u16string> expectedClipboard;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const ClipboardCase& c, std::ostream* out) { *out << c.name; }

// A format with no text in it, so the clipboard holds data whose hasText is false.
const QString OtherType = "application/x-ostiv-test";

// Replaces the clipboard's contents. The QMimeData is made with new and not deleted, since
// setMimeData hands ownership to the clipboard.
void Hold(Held held, const std::u16string& text) {
  auto* data = new QMimeData;
  switch (held) {
    case Held::Text:
      // Not fromStdU16String, which reads a leading U+FEFF or U+FFFE as a byte-order mark.
      data->setText(QString(reinterpret_cast<const QChar*>(text.data()),
                            static_cast<qsizetype>(text.size())));
      break;
    case Held::ImageOnly: {
      // A small filled image is enough: the cases only need the clipboard to hold an image and no
      // text.
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(Qt::red);
      data->setImageData(image);
      break;
    }
    case Held::OtherTypeOnly:
      data->setData(OtherType, "not text");
      break;
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

// Returns nullopt for an empty clipboard or one holding only non-text data, which is what the
// image and other-type Paste cases expect afterwards.
std::optional<std::u16string> ClipboardText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdU16String();
}

// After Paste the caret sits after the inserted text. In PasteSwappedByteOrderMarkFirst, a caret
// at 1 plus 12 pasted units gives 13, and in PasteLines 1 plus 3 gives 4. CopyKeepsEveryCharacter
// selects 10 units because the emoji takes two, so the whole text is copied.
const ClipboardCase Cases[] = {
    {"CopySelection",
     u"Hello world",
     {6, 5},
     Command::Copy,
     Held::Text,
     u"old",
     u"Hello world",
     {6, 5},
     u"world"},
    {"CopyNothingSelectedLeavesEmptyText",
     u"Hello",
     {2, 0},
     Command::Copy,
     Held::Text,
     u"old",
     u"Hello",
     {2, 0},
     u""},
    {"CopyReplacesAnImage",
     u"Hello world",
     {0, 5},
     Command::Copy,
     Held::ImageOnly,
     u"",
     u"Hello world",
     {0, 5},
     u"Hello"},
    {"CopyKeepsEveryCharacter",
     u"Gr\u00fc\u00dfe \U0001F600\u00a0x",
     {0, 10},
     Command::Copy,
     Held::Text,
     u"old",
     u"Gr\u00fc\u00dfe \U0001F600\u00a0x",
     {0, 10},
     u"Gr\u00fc\u00dfe \U0001F600\u00a0x"},
    {"CopyAcrossLines",
     u"one\ntwo\nthree",
     {2, 7},
     Command::Copy,
     Held::Text,
     u"old",
     u"one\ntwo\nthree",
     {2, 7},
     u"e\ntwo\nt"},
    {"CutSelection",
     u"Hello world",
     {0, 6},
     Command::Cut,
     Held::Text,
     u"old",
     u"world",
     {0, 0},
     u"Hello "},
    {"CutNothingSelectedEmptiesTheClipboardText",
     u"Hello",
     {5, 0},
     Command::Cut,
     Held::Text,
     u"old",
     u"Hello",
     {5, 0},
     u""},
    {"CutOverOtherType",
     u"abc",
     {1, 1},
     Command::Cut,
     Held::OtherTypeOnly,
     u"",
     u"ac",
     {1, 0},
     u"b"},
    {"PasteOverSelection",
     u"Hello world",
     {6, 5},
     Command::Paste,
     Held::Text,
     u"there",
     u"Hello there",
     {11, 0},
     u"there"},
    {"PasteAtCaret",
     u"Hello",
     {0, 0},
     Command::Paste,
     Held::Text,
     u">> ",
     u">> Hello",
     {3, 0},
     u">> "},
    {"PasteLines", u"ab", {1, 0}, Command::Paste, Held::Text, u"1\n2", u"a1\n2b", {4, 0}, u"1\n2"},
    {"PasteEmptyTextDeletesSelection",
     u"Hello world",
     {5, 6},
     Command::Paste,
     Held::Text,
     u"",
     u"Hello",
     {5, 0},
     u""},
    {"PasteImageKeepsSelection",
     u"Hello world",
     {6, 5},
     Command::Paste,
     Held::ImageOnly,
     u"",
     u"Hello world",
     {6, 5},
     std::nullopt},
    {"PasteImageAtCaretChangesNothing",
     u"Hello",
     {3, 0},
     Command::Paste,
     Held::ImageOnly,
     u"",
     u"Hello",
     {3, 0},
     std::nullopt},
    {"CopyByteOrderMarkFirst",
     u"\uFEFFHello world",
     {0, 7},
     Command::Copy,
     Held::Text,
     u"old",
     u"\uFEFFHello world",
     {0, 7},
     u"\uFEFFHello "},
    {"CutSwappedByteOrderMarkFirst",
     u"\uFFFEHello\nworld",
     {0, 6},
     Command::Cut,
     Held::Text,
     u"old",
     u"\nworld",
     {0, 0},
     u"\uFFFEHello"},
    {"PasteByteOrderMarkFirst",
     u"ab",
     {1, 0},
     Command::Paste,
     Held::Text,
     u"\uFEFFx",
     u"a\uFEFFxb",
     {3, 0},
     u"\uFEFFx"},
    {"PasteSwappedByteOrderMarkFirst",
     u"ab",
     {1, 0},
     Command::Paste,
     Held::Text,
     u"\uFFFEHello\nworld",
     u"a\uFFFEHello\nworldb",
     {13, 0},
     u"\uFFFEHello\nworld"},
    {"PasteOtherTypeKeepsSelection",
     u"Hello world",
     {0, 11},
     Command::Paste,
     Held::OtherTypeOnly,
     u"",
     u"Hello world",
     {0, 11},
     std::nullopt},
};

// gtest builds a new fixture for each case, but the clipboard is the platform's and outlives it,
// which is why each case fills it with Hold before acting.
struct ClipboardCommands : Form1Test, testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardCommands, OnTheRealTextBoxAndClipboard) {
  const ClipboardCase& c = GetParam();
  win::SetText(form->Text1, c.text);
  win::SetSelection(form->Text1, c.selection);
  Hold(c.held, c.heldText);
  // Confirms the box took the selection as given, so any difference afterwards comes from the
  // command.
  ASSERT_EQ(win::Selection(form->Text1), c.selection);

  switch (c.command) {
    case Command::Cut:
      Trigger(form->mnuec1);
      break;
    case Command::Copy:
      Trigger(form->mnuec0);
      break;
    case Command::Paste:
      Trigger(form->mnuec);
      break;
  }
  // Pending events are processed so that whatever the command queued has run before the checks.
  win::ProcessPendingEvents(TestApp());

  EXPECT_EQ(Text(), c.expectedText);
  EXPECT_EQ(win::Selection(form->Text1), c.expectedSelection);
  EXPECT_EQ(ClipboardText(), c.expectedClipboard);
  // Paste over an image or another format must leave that data on the clipboard: Paste only reads
  // it.
  if (c.command == Command::Paste && c.held != Held::Text) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(c.held == Held::ImageOnly ? data->hasImage() : data->hasFormat(OtherType))
        << "Paste leaves the clipboard's data alone";
  }
  // No case reports an error, not even a Paste that finds no text and changes nothing.
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(EditMenu, ClipboardCommands, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A clipboard another program holds open: every call fails the way the platform reports it.
struct UnusableClipboard : Form1Test {
  // Counts service calls over the whole test. Every call throws before doing anything else.
  int calls = 0;
  void SetUp() override {
    auto fail = [this] {
      ++calls;
      throw win::PlatformError{521, u"Can't open Clipboard"};
    };
    services.clipboard.clear = fail;
    // setText and getText wrap the same lambda, so all three services share one counter.
    services.clipboard.setText = [fail](std::u16string_view) { fail(); };
    services.clipboard.getText = [fail]() -> std::optional<std::u16string> {
      fail();
      return std::nullopt;
    };
    // Services are replaced before Create, so the form is built with the failing clipboard.
    Create();
  }
};

TEST_F(UnusableClipboard, ShowsTheErrorOnceAndKeepsTheText) {
  for (win::MenuItem* item : {form->mnuec1, form->mnuec0, form->mnuec}) {
    SCOPED_TRACE(win::test::ActionOf(item)->text().toStdString());
    errors.clear();
    errorOwners.clear();
    win::SetText(form->Text1, u"Hello world");
    win::SetSelection(form->Text1, {6, 5});
    Trigger(item);
    win::ProcessPendingEvents(TestApp());

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 521);
    EXPECT_EQ(errors[0].description, u"Can't open Clipboard");
    EXPECT_EQ(errorOwners[0], form->window);
    EXPECT_EQ(Text(), u"Hello world");
    EXPECT_EQ(win::Selection(form->Text1), (win::TextRange{6, 5}));
    EXPECT_FALSE(closed) << "the program goes on";
  }
  // Three commands and three calls: each command stops at its first failing clipboard call and
  // makes no second one.
  EXPECT_EQ(calls, 3);
}

// The box's own right-click menu runs the Edit menu's commands: the same one message.
TEST_F(UnusableClipboard, TheBoxsOwnMenuShowsTheSameErrorAndKeepsTheText) {
  for (const char* item : {"Cut", "Copy", "Paste"}) {
    SCOPED_TRACE(item);
    errors.clear();
    errorOwners.clear();
    win::SetText(form->Text1, u"Hello world");
    win::SetSelection(form->Text1, {6, 5});
    // Fails the test at once if the box's own menu has no item with this text. Otherwise it
    // chooses the item.
    ASSERT_TRUE(ostiv::test::ChooseFromContextMenu(form->Text1, QString::fromLatin1(item)));
    win::ProcessPendingEvents(TestApp());

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 521);
    EXPECT_EQ(errors[0].description, u"Can't open Clipboard");
    EXPECT_EQ(errorOwners[0], form->window);
    EXPECT_EQ(Text(), u"Hello world");
    EXPECT_EQ(win::Selection(form->Text1), (win::TextRange{6, 5}));
    EXPECT_FALSE(closed) << "the program goes on";
  }
  // Again exactly one failing call per command, as from the Edit menu.
  EXPECT_EQ(calls, 3);
}

// Memory that runs out inside a service: the command reports it and the program goes on with
// the text as it was.
struct OutOfMemoryInAService : Form1Test {
  void SetUp() override {
    // clear succeeds here, so only setText, getText and print run out of memory.
    services.clipboard.clear = [] {};
    services.clipboard.setText = [](std::u16string_view) { throw std::bad_alloc(); };
    services.clipboard.getText = []() -> std::optional<std::u16string> { throw std::bad_alloc(); };
    // print throws too, for the fourth menu item in the loop below.
    services.printer.print = [](std::u16string_view) { throw std::bad_alloc(); };
    Create();
  }
};

TEST_F(OutOfMemoryInAService, ShowsErrorSevenAndKeepsTheText) {
  for (win::MenuItem* item : {form->mnuec1, form->mnuec0, form->mnuec, form->mnufp}) {
    SCOPED_TRACE(win::test::ActionOf(item)->text().toStdString());
    errors.clear();
    win::SetText(form->Text1, u"Hello world");
    win::SetSelection(form->Text1, {6, 5});
    Trigger(item);
    win::ProcessPendingEvents(TestApp());

    ASSERT_EQ(errors.size(), 1u);
    // std::bad_alloc is reported as error 7, "Out of memory", not as a platform error.
    EXPECT_EQ(errors[0].number, 7);
    EXPECT_EQ(errors[0].description, u"Out of memory");
    EXPECT_EQ(Text(), u"Hello world");
    EXPECT_EQ(win::Selection(form->Text1), (win::TextRange{6, 5}));
    EXPECT_FALSE(closed) << "the program goes on";
  }
}

TEST_F(OutOfMemoryInAService, TheBoxsOwnMenuShowsErrorSevenAndKeepsTheText) {
  for (const char* item : {"Cut", "Copy", "Paste"}) {
    SCOPED_TRACE(item);
    errors.clear();
    win::SetText(form->Text1, u"Hello world");
    win::SetSelection(form->Text1, {6, 5});
    ASSERT_TRUE(ostiv::test::ChooseFromContextMenu(form->Text1, QString::fromLatin1(item)));
    win::ProcessPendingEvents(TestApp());

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 7);
    EXPECT_EQ(Text(), u"Hello world");
    EXPECT_EQ(win::Selection(form->Text1), (win::TextRange{6, 5}));
    EXPECT_FALSE(closed) << "the program goes on";
  }
}

// The clipboard opens but refuses the text: Cut must not delete what it could not keep.
struct ClipboardRefusesText : Form1Test {
  void SetUp() override {
    // Only setText is replaced, so the failure comes at the moment Cut hands over the text.
    services.clipboard.setText = [](std::u16string_view) {
      throw win::PlatformError{521, u"Can't open Clipboard"};
    };
    Create();
  }
};

TEST_F(ClipboardRefusesText, CutKeepsTheSelection) {
  win::SetText(form->Text1, u"keep me");
  win::SetSelection(form->Text1, {0, 4});
  Trigger(form->mnuec1);
  win::ProcessPendingEvents(TestApp());
  ASSERT_EQ(errors.size(), 1u);
  // The text is unchanged and "keep" is still selected, so nothing was deleted after setText
  // refused it.
  EXPECT_EQ(Text(), u"keep me");
  EXPECT_EQ(win::Selection(form->Text1), (win::TextRange{0, 4}));
}

}  // namespace
}  // namespace editor::test
