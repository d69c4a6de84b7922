#pragma once
// What each benchmark of the Windows build measures in: one shown window of a fixed size, and
// the editor's kind of text box for it.

#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace bench {

struct BenchWindow {
  win::AppPtr app;
  win::Window* window = nullptr;
};

// The App, started without the benchmark's own arguments, and its window, shown; its first
// messages are left to the caller.
inline BenchWindow ShowBenchWindow(char** argv, const char* name) {
  static int appArgc = 1;
  BenchWindow bench{win::StartApp(appArgc, argv, {name, "Bench", "1.0.0.0"})};
  win::WindowOptions options;
  options.caption = u"Bench";
  options.client = {9000, 6000};
  bench.window = win::AddWindow(*bench.app, options);
  win::ShowWindow(bench.window);
  return bench;
}

// A multi-line box with both scroll bars, filling most of the window.
inline win::TextBoxOptions BenchBoxOptions() {
  win::TextBoxOptions options;
  options.rect = {120, 120, 8000, 5000};
  options.multiLine = true;
  options.scrollBars = win::ScrollBars::Both;
  return options;
}

}  // namespace bench
