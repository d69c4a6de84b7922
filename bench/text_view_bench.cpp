// The text view alone over the text engine on the offscreen platform, which draws into memory:
// 100 MiB of ordinary lines, and 10 lines of 1 MiB each, Latin or Arabic. Every timed step ends
// with the synchronous repaint the user would wait for.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "qt/text_view/text_view.h"
#include "text_view_documents.h"

namespace {

using win::qt::text_view::TextView;

using ostiv::bench::MakeLines;
using ostiv::bench::MakeLongLines;
using ostiv::bench::Script;

struct Shown {
  QWidget top;
  TextView* view = new TextView(&top);

  explicit Shown(std::string bytes) {
    top.resize(800, 600);
    view->setGeometry(top.rect());
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    std::optional<text::TextBuffer> buffer = text::TextBuffer::FromStorage(std::move(bytes));
    if (!buffer) std::abort();
    view->Load(std::move(*buffer));
    top.show();
    QApplication::setActiveWindow(&top);
    if (!QTest::qWaitForWindowActive(&top)) std::abort();
    view->setFocus();
    view->viewport()->repaint();
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view, key, modifiers);
    view->viewport()->repaint();
  }
};

// Kept to the end of the process on purpose: destroyed after the application object, as
// statics would be, their widgets crash the run's exit.
Shown& Lines() {
  static Shown* shown = new Shown(MakeLines());
  return *shown;
}

Shown& LongLines(Script script = Script::Latin) {
  if (script == Script::Arabic) {
    static Shown* arabic = new Shown(MakeLongLines(Script::Arabic));
    return *arabic;
  }
  static Shown* shown = new Shown(MakeLongLines());
  return *shown;
}

void BM_Open(benchmark::State& state) {
  const std::string bytes = MakeLines();
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = bytes;
    state.ResumeTiming();
    Shown shown(std::move(copy));
    benchmark::DoNotOptimize(shown.view);
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_TypeInTheMiddle(benchmark::State& state) {
  Shown& shown = Lines();
  const std::size_t middle = shown.view->Buffer().Length() / 2;
  shown.view->Select(middle, middle);
  for (auto _ : state) shown.Key(Qt::Key_X);
}
BENCHMARK(BM_TypeInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_CaretDown(benchmark::State& state) {
  Shown& shown = Lines();
  shown.view->Select(0, 0);
  for (auto _ : state) shown.Key(Qt::Key_Down);
}
BENCHMARK(BM_CaretDown)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
  Shown& shown = Lines();
  shown.view->Select(0, 0);
  for (auto _ : state) shown.Key(Qt::Key_PageDown);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

void BM_JumpToEndAndBack(benchmark::State& state) {
  Shown& shown = Lines();
  bool end = true;
  for (auto _ : state) {
    shown.Key(end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    end = !end;
  }
}
BENCHMARK(BM_JumpToEndAndBack)->Unit(benchmark::kMicrosecond);

void BM_SelectAll(benchmark::State& state) {
  Shown& shown = Lines();
  for (auto _ : state) {
    shown.view->Select(0, 0);
    shown.Key(Qt::Key_A, Qt::ControlModifier);
  }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMicrosecond);

// The key that ends a selection of the whole document. On X (QT_QPA_PLATFORM=xcb) the view
// then keeps offering the text that was selected as the primary selection; offscreen has none.
void BM_EndASelectionOfAll(benchmark::State& state) {
  Shown& shown = Lines();
  for (auto _ : state) {
    state.PauseTiming();
    shown.view->Select(0, 0);
    shown.Key(Qt::Key_A, Qt::ControlModifier);
    state.ResumeTiming();
    shown.Key(Qt::Key_Right);
  }
}
BENCHMARK(BM_EndASelectionOfAll)->Unit(benchmark::kMicrosecond);

// The first End on a 1 MiB line the view has never laid out, in a view just opened: what a
// user waits for the first time. Argument 0 Latin, 1 Arabic.
void BM_FirstEndOnALongLine(benchmark::State& state) {
  const std::string bytes = MakeLongLines(state.range(0) == 0 ? Script::Latin : Script::Arabic);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Shown shown(bytes);
      state.ResumeTiming();
      shown.Key(Qt::Key_End);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstEndOnALongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TypeAtTheEndOfALongLine(benchmark::State& state) {
  Shown& shown = LongLines(state.range(0) == 0 ? Script::Latin : Script::Arabic);
  const std::size_t end = shown.view->Buffer().LineEnd(4);
  shown.view->Select(end, end);
  for (auto _ : state) shown.Key(Qt::Key_X);
}
BENCHMARK(BM_TypeAtTheEndOfALongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrollALongLineSideways(benchmark::State& state) {
  Shown& shown = LongLines(state.range(0) == 0 ? Script::Latin : Script::Arabic);
  shown.view->Select(0, 0);
  QScrollBar* bar = shown.view->horizontalScrollBar();
  shown.view->Select(shown.view->Buffer().LineEnd(0), shown.view->Buffer().LineEnd(0));
  bool left = true;
  for (auto _ : state) {
    bar->setValue(bar->value() + (left ? -bar->pageStep() : bar->pageStep()));
    shown.view->viewport()->repaint();
    left = !left;
  }
}
BENCHMARK(BM_ScrollALongLineSideways)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
