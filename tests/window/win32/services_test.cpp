// The platform's own services under Wine: the clipboard, the standard error message, the About
// box and the file dialogs, read back through the platform's calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "dialog_watcher.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/about_box.h"
#include "window/clipboard.h"
#include "window/error_message.h"
#include "window/file_dialog.h"

namespace {

using ostiv::test::DialogWatcher;
using ostiv::test::PressButton;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;

// PrintTo prints only the name, so a failure does not dump the text. This matters most for the
// Long case of 1,048,576 characters.
struct ClipboardCase {
  const char* name;
  std::u16string text;
  friend void PrintTo(const ClipboardCase& c, std::ostream* os) { *os << c.name; }
};

class ClipboardText : public testing::TestWithParam<ClipboardCase> {};

// Each code unit must survive the round trip unchanged, including byte order marks, every kind of
// line break, and unpaired surrogates.
TEST_P(ClipboardText, ComesBackCodeUnitForCodeUnit) {
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  clipboard.setText(GetParam().text);
  EXPECT_EQ(clipboard.getText(), GetParam().text);
}

// The last argument names each instance after its case, so the names must be unique and made only
// of letters. The Long case is 1 << 20 = 1,048,576 copies of ä.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardText,
    testing::Values(ClipboardCase{"Empty", u""}, ClipboardCase{"ByteOrderMarkFirst", u"\uFEFFabc"},
                    ClipboardCase{"ReversedMarkFirst", u"\uFFFEabc"},
                    ClipboardCase{"EveryLineBreak", u"a\rb\r\nc\nd\r\r\n\u2028\u2029\u0085"},
                    ClipboardCase{"LoneSurrogates", std::u16string{u'a', 0xD800, u'b', 0xDC00}},
                    ClipboardCase{"PairAndLoneHighAtTheEnd",
                                  std::u16string(u"\U0001F600") + char16_t{0xDBFF}},
                    ClipboardCase{"Long", std::u16string(1 << 20, u'\u00E4')}),
    [](const testing::TestParamInfo<ClipboardCase>& info) { return std::string(info.param.name); });

// After clear there is no text format at all, so getText gives nullopt. Setting the empty text
// still stores a text, so getText then gives an empty string rather than nullopt.
TEST(Clipboard, ClearedHoldsNoTextButTheEmptyTextIsText) {
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  clipboard.setText(u"x");
  clipboard.clear();
  EXPECT_EQ(clipboard.getText(), std::nullopt);
  clipboard.setText(u"");
  EXPECT_EQ(clipboard.getText(), std::u16string());
}

// What another program put there in the ANSI text format, as the system converts it.
TEST(Clipboard, ReadsTextThatAnotherProgramGaveInTheAnsiFormat) {
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  clipboard.clear();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // 7 bytes are the six characters of "ab\r\ncd" and the terminating zero. Once SetClipboardData
  // succeeds, the system owns this memory, so it is not freed here.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 7);
  memcpy(GlobalLock(memory), "ab\r\ncd", 7);
  GlobalUnlock(memory);
  // As another program's: then the system makes the UTF-16 form.
  ASSERT_TRUE(SetClipboardData(CF_TEXT, memory));
  CloseClipboard();
  EXPECT_EQ(clipboard.getText(), u"ab\r\ncd");
}

// A second thread opens the clipboard with a message-only window and keeps it open until done is
// set. Meanwhile each of clear, setText and getText must throw error 521. Both waits stop after 10
// seconds, so a lost signal cannot hang the run.
TEST(Clipboard, HeldOpenByAnotherWindowIsError521) {
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The thread sets opened even if OpenClipboard failed, and it closes the clipboard only when
    // it did open it.
    const BOOL open = OpenClipboard(window);
    SetEvent(opened);
    WaitForSingleObject(done, 10'000);
    if (open) CloseClipboard();
    DestroyWindow(window);
  });
  WaitForSingleObject(opened, 10'000);
  for (const auto& call : {std::function<void()>([&] { clipboard.clear(); }),
                           std::function<void()>([&] { clipboard.setText(u"x"); }),
                           std::function<void()>([&] { clipboard.getText(); })}) {
    try {
      call();
      ADD_FAILURE() << "no error while another window holds the clipboard";
    } catch (const win::PlatformError& error) {
      EXPECT_EQ(error.number, 521);
      EXPECT_EQ(error.description, u"Can't open Clipboard");
    }
  }
  SetEvent(done);
  other.join();
  CloseHandle(opened);
  CloseHandle(done);
  // Once the other thread has closed the clipboard and ended, the same object works again.
  clipboard.setText(u"free again");
  EXPECT_EQ(clipboard.getText(), u"free again");
}

// The watcher presses OK so the modal call returns. With no owner, the box's caption is the
// executable's name. Only static texts are collected, and the icon has none, so the message is the
// only text.
TEST(ErrorMessage, WithoutAWindowIsAnErrorBoxNamedForTheProgram) {
  DialogWatcher watcher([](HWND box) { PressButton(box, IDOK); });
  win::StandardErrorMessage()(nullptr, {53, u"File not found: \u00E4\U0001F600"});
  const auto& seen = watcher.Seen();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.caption, L"window_win32_services_tests.exe");
  EXPECT_EQ(seen.owner, nullptr);
  // The icon is a static control with no text; the message is the other one.
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_EQ(seen.texts[0], L"Run-time error '53':\n\nFile not found: \u00E4\U0001F600");
}

// With a window, the box is owned by it and its caption is "Tests", the product name that TestApp
// passes to StartApp.
TEST_F(Win32WindowTest, ErrorMessageIsOwnedByTheWindowAndNamedForTheProduct) {
  win::ShowWindow(window);
  DialogWatcher watcher([](HWND box) { PressButton(box, IDOK); });
  win::StandardErrorMessage()(window, {521, u"Can't open Clipboard"});
  const auto& seen = watcher.Seen();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, win::test::HandleOf(window));
  EXPECT_EQ(seen.caption, L"Tests");
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_EQ(seen.texts[0], L"Run-time error '521':\n\nCan't open Clipboard");
}

// Wine shows a "#" in the text as it is, where Windows splits the caption from the first line
// there: only the plain form is checked.
TEST_F(Win32WindowTest, AboutBoxShowsTheProgramsTextsAndReturnsOnceClosed) {
  win::ShowWindow(window);
  DialogWatcher watcher([](HWND box) { PressButton(box, IDOK); });
  // ShellAboutA returns only once the watcher has closed the box, and a nonzero result means
  // success.
  EXPECT_NE(win::ShellAboutA(window, "Ostiv Penmorrow 2004", "(c) Ostiv", nullptr), 0);
  const auto& seen = watcher.Seen();
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, win::test::HandleOf(window));
  EXPECT_EQ(seen.caption, L"About Ostiv Penmorrow 2004");
  std::wstring all;
  // Each static text is followed by "|". A match on "X|" therefore proves that some single text
  // ends with X.
  for (const std::wstring& text : seen.texts) all += text + L"|";
  EXPECT_NE(all.find(L"Ostiv Penmorrow 2004|"), std::wstring::npos) << all.c_str();
  EXPECT_NE(all.find(L"(c) Ostiv|"), std::wstring::npos) << all.c_str();
}

// The file name box of the platform's file dialogs.
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;

// The file name field may be either a combo box or an edit box, so the combo is tried first.
// WM_SETTEXT types the full path and OK accepts it.
void ChooseInDialog(HWND dialog, const std::wstring& name) {
  HWND field = GetDlgItem(dialog, kFileNameCombo);
  if (!field) field = GetDlgItem(dialog, kFileNameEdit);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  PressButton(dialog, IDOK);
}

// The folder name carries the process id, so runs that overlap each get their own folder. TearDown
// passes an error_code so that a failed removal does not throw.
class FileDialog : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              (L"ostiv-dialog-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
  }
  // The dialog may still watch the folder for changes; the Wine prefix goes after the run anyway.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;
};

// The name mixes several scripts with a character outside the Basic Multilingual Plane. FileName
// must hold it exactly as the wide path gives it.
TEST_F(FileDialog, OpenNamesTheChosenFileInFullOutsideTheCodePage) {
  const std::filesystem::path file = folder_ / L"\u00E4\u0416\u65E5\U0001F600.txt";
  std::ofstream(file) << "x";
  win::CommonDialog dialog;
  DialogWatcher watcher([&](HWND box) { ChooseInDialog(box, file.wstring()); });
  win::ShowOpen(dialog);
  ASSERT_TRUE(watcher.Seen().found);
  EXPECT_EQ(dialog.FileName, file.u16string());
}

// Each watcher lives in its own block, so it is gone before the next dialog opens. The test checks
// three things: a save names the new full path, the dialog leaves the working folder as it was,
// and cancelling leaves FileName empty. The owner is closed and its events run, so no window
// outlives the test.
TEST_F(FileDialog, SaveNamesANewFileAndCancelNamesNone) {
  const std::wstring workingFolder = std::filesystem::current_path().wstring();
  const std::filesystem::path file = folder_ / L"new \u0416.txt";
  win::WindowOptions options;
  options.caption = u"Owner";
  options.client = {4000, 3000};
  win::Window* owner = win::AddWindow(TestApp(), options);
  win::ShowWindow(owner);
  win::CommonDialog dialog{owner, nullptr, u"old"};
  {
    DialogWatcher watcher([&](HWND box) { ChooseInDialog(box, file.wstring()); });
    win::ShowSave(dialog);
    ASSERT_TRUE(watcher.Seen().found);
    EXPECT_EQ(watcher.Seen().owner, win::test::HandleOf(owner));
  }
  EXPECT_EQ(dialog.FileName, file.u16string());
  EXPECT_EQ(std::filesystem::current_path().wstring(), workingFolder);
  {
    DialogWatcher watcher([](HWND box) { PressButton(box, IDCANCEL); });
    win::ShowOpen(dialog);
    ASSERT_TRUE(watcher.Seen().found);
  }
  EXPECT_EQ(dialog.FileName, u"");
  win::CloseWindow(owner);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace
