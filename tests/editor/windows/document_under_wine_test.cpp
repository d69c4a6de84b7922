// Open and Save As from Form1's File menu in the Windows build, under Wine: the real window layer
// (Text1 a box whose lines run on), the real document code and real files; only the file
// dialogs answer from the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/charset.h"
#include "editor/form1.h"
#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/long_work.h"
#include "window/platform_error.h"

namespace {

using ostiv::test::TestApp;

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own under the temporary folder, removed with what it holds.
struct TempFolder {
  std::wstring path;
  std::vector<std::wstring> files;

  TempFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    path = std::wstring(base) + L"ostiv-document-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& file : files) DeleteFileW(file.c_str());
    RemoveDirectoryW(path.c_str());
  }
  std::wstring File(const wchar_t* name) {
    files.push_back(path + L"\\" + name);
    return files.back();
  }
};

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

struct EditorDocument : testing::Test {
  TempFolder folder;
  std::optional<std::u16string> openAnswer;
  std::optional<std::u16string> saveAnswer;
  std::vector<win::PlatformError> errors;
  std::unique_ptr<editor::Form1> form;
  bool destroyed = false;
  // What the window held as it went.
  std::u16string textAtClose;
  std::u16string statusAtClose;
  // Run on the window thread while a command's slow part works; the work waits for it.
  std::function<void()> meanwhile;
  // The work waited for meanwhile in vain.
  std::atomic<bool> meanwhileLate{false};

  void SetUp() override {
    editor::Form1Services services = editor::SystemServices(TestApp());
    services.longWork = [this](win::Window* owner, std::u16string_view what,
                               const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>& cancel) {
      // Shared with the posted call, which holds its own copy of meanwhile: should the work
      // stop waiting for it, the call may still run after this frame and the test have moved on.
      auto done = std::make_shared<std::atomic<bool>>(!meanwhile);
      if (meanwhile) {
        win::Post(TestApp(), [done, call = meanwhile] {
          call();
          *done = true;
        });
      }
      win::RunLongWork(
          owner, what,
          [&](const win::ProgressReport& report) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!*done && std::chrono::steady_clock::now() < deadline)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!*done) meanwhileLate = true;
            // What was posted meanwhile has reached the window thread's loop by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            work(report);
          },
          cancel);
    };
    services.fileChooser.chooseOpen = [this](win::Window*) { return openAnswer; };
    services.fileChooser.chooseSave = [this](win::Window*) { return saveAnswer; };
    services.showError = [this](win::Window*, const win::PlatformError& error) {
      errors.push_back(error);
    };
    form = editor::CreateForm1(TestApp(), std::move(services));
    // A test that opens a second window after the first closed starts its checks afresh.
    destroyed = false;
    textAtClose.clear();
    statusAtClose.clear();
    // Whatever code page the run's locale gives.
    form->charset = editor::Utf8Charset();
    win::OnDestroyed(form->window, [this] {
      destroyed = true;
      textAtClose = win::Text(form->Text1);
      statusAtClose = win::Caption(form->Label4);
    });
    win::ShowWindow(form->window);
    win::ProcessPendingEvents(TestApp());
  }

  void TearDown() override {
    if (!destroyed) win::CloseWindow(form->window);
    win::ProcessPendingEvents(TestApp());
  }

  // As the menu item is chosen: the window gets the item's command.
  void Choose(const win::MenuItem* item) {
    SendMessageW(win::test::HandleOf(form->window), WM_COMMAND, win::test::CommandOf(item), 0);
    win::ProcessPendingEvents(TestApp());
  }
};

// Twice in one process, the second time in a new window (the last one closed and gone) with a
// key typed into the box while Save As writes: the window's records come and go around the
// slow parts, and the key must not reach the text.
TEST_F(EditorDocument, AFileWithNulBytesOpensWholeAndSavesByteForByte) {
  // NUL inside lines, a line of NULs only, a lone CR and a final CR LF that Open hides.
  static constexpr char kFile[] = "head\0tail\r\n\0\0\r\nlone\rcr\r\nlast\0\r\n";
  const std::string bytes(kFile, sizeof kFile - 1);
  const std::wstring in = folder.File(L"with-nul.txt");
  const std::wstring out = folder.File(L"saved.txt");
  WriteBytes(in, bytes);
  static constexpr char16_t kShown[] = u"head\0tail\r\n\0\0\r\nlone\rcr\r\nlast\0";
  const std::u16string shown(kShown, std::size(kShown) - 1);

  for (const bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "new window, typing during Save As" : "first window");
    if (typing) {
      TearDown();
      ASSERT_TRUE(destroyed);
      SetUp();
    }
    openAnswer = U16(in);
    Choose(form->mnuopen);
    ASSERT_TRUE(errors.empty()) << errors.front().number;
    EXPECT_EQ(win::Text(form->Text1), shown);
    // As another program reads the box.
    EXPECT_EQ(SendMessageW(win::test::HandleOf(form->Text1), WM_GETTEXTLENGTH, 0, 0),
              static_cast<LRESULT>(shown.size()));

    if (typing) meanwhile = [this] { ostiv::test::PostKey(win::test::HandleOf(form->Text1), 'X'); };
    saveAnswer = U16(out);
    Choose(form->mnufas);
    meanwhile = nullptr;
    ASSERT_TRUE(errors.empty()) << errors.front().number;
    EXPECT_EQ(ReadBytes(out), bytes);
    EXPECT_EQ(win::Text(form->Text1), shown) << "typing reached the text while Save As worked";
    EXPECT_FALSE(meanwhileLate) << "the window thread did not run the typing while the work waited";
    DeleteFileW(out.c_str());
  }
}

// While Save works, typing into Text1 is refused, and F4 and the close box are kept: the save
// ends, and then the window closes.
TEST_F(EditorDocument, QuitDuringSaveWaitsForTheSaveAndTypingIsRefused) {
  const std::wstring out = folder.File(L"saved-before-quit.txt");
  struct Request {
    const char* name;
    std::function<void()> post;
  };
  const Request requests[] = {
      {"F4", [&] { ostiv::test::PostKey(win::test::HandleOf(form->Text1), VK_F4); }},
      {"close box",
       [&] { PostMessageW(win::test::HandleOf(form->window), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(request.name);
    if (destroyed) SetUp();
    win::SetText(form->Text1, u"kept");
    meanwhile = [&] {
      ostiv::test::PostKey(win::test::HandleOf(form->Text1), 'X');
      request.post();
    };
    saveAnswer = U16(out);
    Choose(form->mnufs);
    meanwhile = nullptr;
    EXPECT_TRUE(destroyed) << "the close request was not carried out after the save";
    EXPECT_EQ(statusAtClose, u"File Saved") << "the window went before the save had ended";
    EXPECT_EQ(textAtClose, u"kept") << "typing reached the text while the save worked";
    EXPECT_EQ(ReadBytes(out), "kept\r\n");
    EXPECT_TRUE(errors.empty());
    DeleteFileW(out.c_str());
  }
}

}  // namespace
