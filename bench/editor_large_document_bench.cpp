// How a 10 MB document behaves in Form1's text box: loading it, typing at its end and in its
// middle, scrolling, and reading the whole text back, each followed by the repaint the user
// waits for. Real window layer, real widgets, offscreen platform (drawn into memory).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "editor/form1.h"
#include "qt/test_access.h"
#include "qt/text_view/text_view.h"
#include "window/app.h"
#include "window/controls.h"

namespace {

constexpr std::size_t DocumentBytes = 10 * 1024 * 1024;

win::App* app = nullptr;

// Lines of 20 to 120 characters of ordinary prose-like ASCII, 10 MB in all.
std::u16string MakeDocument() {
  std::mt19937 random(2004);
  std::uniform_int_distribution<int> lineLength(20, 120);
  std::uniform_int_distribution<int> letter(0, 25);
  std::u16string text;
  text.reserve(DocumentBytes + 128);
  while (text.size() < DocumentBytes) {
    const int length = lineLength(random);
    for (int i = 0; i < length; ++i) {
      text.push_back(i % 7 == 6 ? u' ' : static_cast<char16_t>(u'a' + letter(random)));
    }
    text.push_back(u'\n');
  }
  text.resize(DocumentBytes);
  return text;
}

const std::u16string& Document() {
  static const std::u16string document = MakeDocument();
  return document;
}

// Delivers what the action queued, including the repaint, as the event loop would.
void Settle(QWidget* widget) {
  win::ProcessPendingEvents(*app);
  widget->repaint();
}

// The file dialog always answers with `file`.
editor::Form1Services Services(const std::u16string& file) {
  editor::Form1Services services = editor::SystemServices(*app);
  auto answer = [file](win::Window*) { return std::optional<std::u16string>(file); };
  services.fileChooser = {answer, answer};
  return services;
}

struct Editor {
  QTemporaryDir dir;
  std::u16string file = (dir.path() + "/document.txt").toStdU16String();
  std::unique_ptr<editor::Form1> form = editor::CreateForm1(*app, Services(file));
  win::qt::text_view::TextView* edit =
      dynamic_cast<win::qt::text_view::TextView*>(win::test::WidgetOf(form->Text1));

  Editor() {
    win::ShowWindow(form->window);
    QApplication::setActiveWindow(win::test::WidgetOf(form->window));
    win::SetFocus(form->Text1);
    win::ProcessPendingEvents(*app);
  }
  ~Editor() {
    win::CloseWindow(form->window);
    win::ProcessPendingEvents(*app);
  }

  void Load() {
    win::SetText(form->Text1, Document());
    Settle(edit);
  }
};

void SetText(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    win::SetText(editor.form->Text1, Document());
    Settle(editor.edit);
    state.PauseTiming();
    win::SetText(editor.form->Text1, u"");
    Settle(editor.edit);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentBytes));
}
BENCHMARK(SetText)->Unit(benchmark::kMillisecond);

void GetText(benchmark::State& state) {
  Editor editor;
  editor.Load();
  for (auto _ : state) {
    std::u16string text = win::Text(editor.form->Text1);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentBytes));
}
BENCHMARK(GetText)->Unit(benchmark::kMillisecond);

// One key press of the user, with the caret at offset `at` beforehand.
void TypeAt(benchmark::State& state, std::size_t at) {
  Editor editor;
  editor.Load();
  for (auto _ : state) {
    state.PauseTiming();
    win::SetSelection(editor.form->Text1, {at, 0});
    Settle(editor.edit);
    state.ResumeTiming();
    QTest::keyClick(editor.edit, Qt::Key_X);
    Settle(editor.edit);
  }
}

void TypeAtEnd(benchmark::State& state) { TypeAt(state, DocumentBytes + 1'000'000); }
BENCHMARK(TypeAtEnd)->Unit(benchmark::kMillisecond);

void TypeInTheMiddle(benchmark::State& state) { TypeAt(state, DocumentBytes / 2); }
BENCHMARK(TypeInTheMiddle)->Unit(benchmark::kMillisecond);

// Page Down through the document, as a reader does.
void ScrollPageDown(benchmark::State& state) {
  Editor editor;
  editor.Load();
  win::SetSelection(editor.form->Text1, {0, 0});
  Settle(editor.edit);
  for (auto _ : state) {
    QTest::keyClick(editor.edit, Qt::Key_PageDown);
    Settle(editor.edit);
  }
}
BENCHMARK(ScrollPageDown)->Unit(benchmark::kMillisecond);

// Dragging the scroll bar's thumb: jumps to far-apart places in the document.
void ScrollJump(benchmark::State& state) {
  Editor editor;
  editor.Load();
  QScrollBar* bar = editor.edit->verticalScrollBar();
  std::mt19937 random(4);
  std::uniform_int_distribution<int> place(bar->minimum(), bar->maximum());
  for (auto _ : state) {
    bar->setValue(place(random));
    Settle(editor.edit);
  }
}
BENCHMARK(ScrollJump)->Unit(benchmark::kMillisecond);

// The whole Open command: the file dialog's answer, reading, decoding, showing.
void OpenFile(benchmark::State& state) {
  Editor editor;
  editor.Load();
  win::test::ActionOf(editor.form->mnufs)->trigger();
  win::SetText(editor.form->Text1, u"");
  for (auto _ : state) {
    win::test::ActionOf(editor.form->mnuopen)->trigger();
    Settle(editor.edit);
  }
  if (win::Caption(editor.form->Label4) != u"File opened") state.SkipWithError("Open failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentBytes));
}
BENCHMARK(OpenFile)->Unit(benchmark::kMillisecond);

// The whole Save command: reading the text back, encoding, writing and flushing the file.
void SaveFile(benchmark::State& state) {
  Editor editor;
  editor.Load();
  for (auto _ : state) {
    win::test::ActionOf(editor.form->mnufs)->trigger();
  }
  if (win::Caption(editor.form->Label4) != u"File Saved") state.SkipWithError("Save failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentBytes));
}
BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static int appArgc = 1;
  static char name[] = "editor-bench";
  static char* appArgv[] = {name, nullptr};
  win::AppPtr started = win::StartApp(appArgc, appArgv, {"editor-bench", "Editor bench", "0"});
  app = started.get();
  Document();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  app = nullptr;
  return 0;
}
