// Open and Save As from Form1's File menu in the Windows build, under Wine: the real window layer
// (Text1 a box whose lines run on), the real document code and real files; only the file
// dialogs answer from the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "document/charset.h"
#include "editor/form1.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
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

  void SetUp() override {
    editor::Form1Services services = editor::SystemServices(TestApp());
    services.fileChooser.chooseOpen = [this](win::Window*) { return openAnswer; };
    services.fileChooser.chooseSave = [this](win::Window*) { return saveAnswer; };
    services.showError = [this](win::Window*, const win::PlatformError& error) {
      errors.push_back(error);
    };
    form = editor::CreateForm1(TestApp(), std::move(services));
    // Whatever code page the run's locale gives.
    form->charset = editor::Utf8Charset();
    win::ShowWindow(form->window);
    win::ProcessPendingEvents(TestApp());
  }

  void TearDown() override {
    win::CloseWindow(form->window);
    win::ProcessPendingEvents(TestApp());
  }

  // As the menu item is chosen: the window gets the item's command.
  void Choose(const win::MenuItem* item) {
    SendMessageW(win::test::HandleOf(form->window), WM_COMMAND, win::test::CommandOf(item), 0);
    win::ProcessPendingEvents(TestApp());
  }
};

TEST_F(EditorDocument, AFileWithNulBytesOpensWholeAndSavesByteForByte) {
  // NUL inside lines, a line of NULs only, a lone CR and a final CR LF that Open hides.
  static constexpr char kFile[] = "head\0tail\r\n\0\0\r\nlone\rcr\r\nlast\0\r\n";
  const std::string bytes(kFile, sizeof kFile - 1);
  const std::wstring in = folder.File(L"with-nul.txt");
  const std::wstring out = folder.File(L"saved.txt");
  WriteBytes(in, bytes);

  openAnswer = U16(in);
  Choose(form->mnuopen);
  ASSERT_TRUE(errors.empty()) << errors.front().number;
  static constexpr char16_t kShown[] = u"head\0tail\r\n\0\0\r\nlone\rcr\r\nlast\0";
  const std::u16string shown(kShown, std::size(kShown) - 1);
  EXPECT_EQ(win::Text(form->Text1), shown);
  // As another program reads the box.
  EXPECT_EQ(SendMessageW(win::test::HandleOf(form->Text1), WM_GETTEXTLENGTH, 0, 0),
            static_cast<LRESULT>(shown.size()));

  saveAnswer = U16(out);
  Choose(form->mnufas);
  ASSERT_TRUE(errors.empty()) << errors.front().number;
  EXPECT_EQ(ReadBytes(out), bytes);
}

}  // namespace
