// Open of a large file in the Windows build, under Wine, step by step as the editor's Open runs
// it: the file read, its decoding into the text engine, and the text box taking the buffer with
// its first paint. Wall time of each, and of the whole.
// Usage: open_document_bench [mebibytes]   (default 100; the file is made in the temp folder
// and removed)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "document/charset.h"
#include "document/document_file.h"
#include "document/document_format.h"
#include "win32/test_access.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Ordinary lines: words of varying length, 40 to 100 bytes, CR LF.
std::string Lines(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  unsigned seed = 1;
  while (text.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 40 + (seed >> 16) % 61;
    for (std::size_t i = 0; i < length; ++i) text += (i % 7 == 6) ? ' ' : static_cast<char>('a' + (i + seed) % 26);
    text += "\r\n";
  }
  text.resize(bytes);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring name = std::wstring(folder) + L"open_document_bench.txt";
  {
    const std::string bytes = Lines(mebibytes << 20);
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  const std::string path =
      editor::NativePath(std::u16string(name.begin(), name.end()));

  int appArgc = 1;
  win::AppPtr app = win::StartApp(appArgc, argv, {"open_document_bench", "Bench", "1.0.0.0"});
  win::WindowOptions windowOptions;
  windowOptions.caption = u"Bench";
  windowOptions.client = {9000, 6000};
  win::Window* window = win::AddWindow(*app, windowOptions);
  win::ShowWindow(window);
  win::TextBoxOptions options;
  options.rect = {120, 120, 8000, 5000};
  options.multiLine = true;
  options.scrollBars = win::ScrollBars::Both;
  win::TextBox* box = win::AddTextBox(window, options);
  win::ProcessPendingEvents(*app);

  const editor::Charset charset = editor::LocaleCharset();
  const auto start = Clock::now();
  auto read = editor::ReadDocumentFile(path);
  const double readSeconds = Seconds(start);
  if (std::holds_alternative<win::PlatformError>(read)) {
    std::printf("read failed\n");
    return 1;
  }
  auto decodeStart = Clock::now();
  editor::Document document =
      editor::DecodeDocument(std::move(std::get<std::string>(read)), charset);
  const double decodeSeconds = Seconds(decodeStart);
  auto showStart = Clock::now();
  win::SetText(box, std::move(document.text));
  ::UpdateWindow(win::test::HandleOf(box));
  win::ProcessPendingEvents(*app);
  const double showSeconds = Seconds(showStart);
  std::printf("%zu MiB: read %.3f s, decode %.3f s, box and paint %.3f s, open %.3f s\n",
              mebibytes, readSeconds, decodeSeconds, showSeconds, Seconds(start));
  // The decoding's parts, on a second read of the file: to the engine's storage form, then the
  // engine's load of it (its line index).
  auto again = editor::ReadDocumentFile(path);
  auto partStart = Clock::now();
  std::string storage = editor::DecodeToStorage(std::move(std::get<std::string>(again)), charset);
  const double storageSeconds = Seconds(partStart);
  partStart = Clock::now();
  std::optional<text::TextBuffer> loaded = text::TextBuffer::FromStorage(std::move(storage));
  std::printf("  of the decoding: to storage %.3f s, engine load %.3f s\n", storageSeconds,
              Seconds(partStart));
  ::DeleteFileW(name.c_str());
  win::CloseWindow(window);
  win::ProcessPendingEvents(*app);
  return 0;
}
