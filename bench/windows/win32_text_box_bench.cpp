// SetText of large documents into the Win32 layer's multi-line boxes, under Wine: the view over
// the text engine (a box whose lines run on) and, for comparison, the platform's edit control
// (a box that wraps). Each figure is one SetText and the first paint that follows, wall time.
// Then, on a line of a mebi units (Latin, then Arabic), the first End and a key typed at its
// end, each with the paint that follows.
// Usage: win32_text_box_bench [mebi-units...] [--edit]   (default 1 64; --edit also times the
// edit control, which takes minutes at 64 Mi)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/text_buffer.h"
#include "win32/test_access.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Lines of 63 letters and CR LF, cut to the size.
std::u16string Document(std::size_t units) {
  std::u16string line(63, u'x');
  line += u"\r\n";
  std::u16string text;
  text.reserve(units);
  while (text.size() + line.size() <= units) text += line;
  text.append(units - text.size(), u'y');
  return text;
}

void Painted(win::App& app, win::TextBox* box) {
  ::UpdateWindow(win::test::HandleOf(box));
  win::ProcessPendingEvents(app);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  bool edit = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--edit") == 0) {
      edit = true;
    } else {
      sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    }
  }
  if (sizes.empty()) sizes = {1, 64};
  int appArgc = 1;
  win::AppPtr app = win::StartApp(appArgc, argv, {"win32_text_box_bench", "Bench", "1.0.0.0"});
  win::WindowOptions windowOptions;
  windowOptions.caption = u"Bench";
  windowOptions.client = {9000, 6000};
  win::Window* window = win::AddWindow(*app, windowOptions);
  win::ShowWindow(window);
  win::ProcessPendingEvents(*app);

  win::TextBoxOptions options;
  options.rect = {120, 120, 8000, 5000};
  options.multiLine = true;
  for (const std::size_t mebi : sizes) {
    const std::u16string text = Document(mebi << 20);
    options.scrollBars = win::ScrollBars::Both;
    win::TextBox* view = win::AddTextBox(window, options);
    Painted(*app, view);

    auto start = Clock::now();
    win::SetText(view, text);
    Painted(*app, view);
    std::printf("view  SetText(text)          %3zu Mi units: %.3f s\n", mebi, Seconds(start));

    start = Clock::now();
    text::TextBuffer buffer(text);
    const double built = Seconds(start);
    start = Clock::now();
    win::SetText(view, std::move(buffer));
    Painted(*app, view);
    std::printf(
        "view  SetText(buffer&&)      %3zu Mi units: %.3f s (+ %.3f s building the buffer)\n", mebi,
        Seconds(start), built);

    start = Clock::now();
    win::SetSelection(view, {text.size(), 0});
    Painted(*app, view);
    std::printf("view  caret to the end       %3zu Mi units: %.3f s\n", mebi, Seconds(start));
    if (edit) {
      options.scrollBars = win::ScrollBars::Vertical;
      win::TextBox* control = win::AddTextBox(window, options);
      Painted(*app, control);
      start = Clock::now();
      win::SetText(control, text);
      Painted(*app, control);
      std::printf("EDIT  SetText(text)          %3zu Mi units: %.3f s\n", mebi, Seconds(start));
      win::SetVisible(control, false);
    }
    win::SetVisible(view, false);
    std::fflush(stdout);
  }
  // A line of a mebi units, Latin and then Arabic: the first End on it, then keys typed at its
  // end, each with the paint that follows (the median of 21 and the slowest).
  for (const std::u16string_view word : {std::u16string_view(u"lorem ipsum "),
                                         std::u16string_view(u"\u0645\u0631\u062D\u0628\u0627 ")}) {
    std::u16string line;
    while (line.size() + word.size() <= (std::size_t{1} << 20)) line += word;
    options.scrollBars = win::ScrollBars::Both;
    win::TextBox* view = win::AddTextBox(window, options);
    win::SetText(view, line + u"\r\nnext");
    win::SetFocus(view);
    Painted(*app, view);
    const HWND handle = win::test::HandleOf(view);
    const auto key = [&](UINT message, WPARAM code) {
      const auto start = Clock::now();
      ::SendMessageW(handle, message, code, 1);
      Painted(*app, view);
      return Seconds(start);
    };
    const double end = key(WM_KEYDOWN, VK_END);
    std::vector<double> typed;
    for (int i = 0; i < 21; ++i) typed.push_back(key(WM_CHAR, L'x'));
    std::sort(typed.begin(), typed.end());
    std::printf("view  1 Mi line (%s): first End %.1f ms, a key at its end %.1f ms (slowest %.1f)\n",
                word[0] < 0x80 ? "Latin" : "Arabic", end * 1000, typed[typed.size() / 2] * 1000,
                typed.back() * 1000);
    win::SetVisible(view, false);
  }
  win::CloseWindow(window);
  win::ProcessPendingEvents(*app);
  return 0;
}
