// What a screen reader's questions cost the editor's text view, on the window thread where the
// accessibility bridge asks them: 100 MiB of ordinary lines, and ten lines of 1 MiB. Each
// figure is one question through the view's accessible text interface, as the bridge puts it.

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "qt/text_view/text_view.h"
#include "text_view_documents.h"

namespace {

using win::qt::text_view::TextView;

using ostiv::bench::MakeLongLines;

std::string MakeLines() { return ostiv::bench::MakeLines(ostiv::bench::Sentences::Yes); }

struct Shown {
  QWidget top;
  TextView* view = new TextView(&top);
  QAccessibleTextInterface* text = nullptr;

  explicit Shown(std::string bytes) {
    top.resize(800, 600);
    view->setGeometry(top.rect());
    std::optional<text::TextBuffer> buffer = text::TextBuffer::FromStorage(std::move(bytes));
    if (!buffer) std::abort();
    view->Load(std::move(*buffer));
    top.show();
    if (!QTest::qWaitForWindowExposed(&top)) std::abort();
    text = QAccessible::queryAccessibleInterface(view)->textInterface();
    if (!text) std::abort();
  }
};

Shown& Lines() {
  static Shown shown(MakeLines());
  return shown;
}

Shown& LongLines() {
  static Shown shown(MakeLongLines());
  return shown;
}

enum class Where { Start, Middle, End };

int OffsetAt(Shown& shown, Where where) {
  const int size = shown.text->characterCount();
  switch (where) {
    case Where::Start:
      return 0;
    case Where::Middle:
      return size / 2;
    case Where::End:
      return size;
  }
  return 0;
}

// Arguments: the boundary, and where (0 start, 1 middle, 2 end).
template <Shown& (*Document)()>
void BM_TextAtOffset(benchmark::State& state) {
  Shown& shown = Document();
  const auto boundary = static_cast<QAccessible::TextBoundaryType>(state.range(0));
  const int offset = OffsetAt(shown, static_cast<Where>(state.range(1)));
  int start = 0;
  int end = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shown.text->textAtOffset(offset, boundary, &start, &end));
    benchmark::DoNotOptimize(shown.text->textBeforeOffset(offset, boundary, &start, &end));
    benchmark::DoNotOptimize(shown.text->textAfterOffset(offset, boundary, &start, &end));
  }
  state.SetLabel("at + before + after");
}

void Boundaries(benchmark::internal::Benchmark* bench) {
  for (QAccessible::TextBoundaryType boundary :
       {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
    for (int where : {0, 1, 2}) bench->Args({boundary, where});
  }
  bench->ArgNames({"boundary", "where"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TextAtOffset<Lines>)->Apply(Boundaries);
BENCHMARK(BM_TextAtOffset<LongLines>)->Apply(Boundaries);

// The little a reader asks on every caret move besides the text at the caret.
void BM_CaretQuestions(benchmark::State& state) {
  Shown& shown = Lines();
  const int middle = shown.text->characterCount() / 2;
  shown.view->Select(middle, middle + 5);
  int start = 0;
  int end = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shown.text->characterCount());
    benchmark::DoNotOptimize(shown.text->cursorPosition());
    shown.text->selection(0, &start, &end);
    benchmark::DoNotOptimize(shown.text->text(start, end));
    benchmark::DoNotOptimize(shown.text->characterRect(shown.text->cursorPosition()));
    benchmark::DoNotOptimize(shown.text->attributes(middle, &start, &end));
  }
}
BENCHMARK(BM_CaretQuestions)->Unit(benchmark::kMicrosecond);

// The whole document asked for at once (text 0..-1): the one question whose answer is the
// whole text, for comparison.
void BM_WholeText(benchmark::State& state) {
  Shown& shown = Lines();
  for (auto _ : state) benchmark::DoNotOptimize(shown.text->text(0, -1));
}
BENCHMARK(BM_WholeText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
