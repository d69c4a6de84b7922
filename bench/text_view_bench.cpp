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
#include <random>
#include <string>

#include "qt/text_view/text_view.h"

namespace {

using win::qt::text_view::TextView;

constexpr std::size_t kDocumentBytes = 100 * 1024 * 1024;

// Lines of 20 to 120 characters of prose-like ASCII ending in LF, as the engine's benchmark
// makes them.
std::string MakeLines() {
  std::mt19937 random(2004);
  std::uniform_int_distribution<int> lineLength(20, 120);
  std::uniform_int_distribution<int> letter(0, 25);
  std::string text;
  text.reserve(kDocumentBytes + 256);
  while (text.size() < kDocumentBytes) {
    const int length = lineLength(random);
    for (int i = 0; i < length; ++i)
      text.push_back(i % 7 == 6 ? ' ' : static_cast<char>('a' + letter(random)));
    text.push_back('\n');
  }
  text.resize(kDocumentBytes);
  return text;
}

enum class Script { Latin, Arabic };

// Ten lines of 1 MiB (bytes of UTF-8): words of six letters and a space.
std::string MakeLongLines(Script script = Script::Latin) {
  // Arabic letters, two bytes each in UTF-8, that join on both sides.
  static const char* const kArabic[] = {"\xD8\xA8", "\xD8\xAA", "\xD8\xB3",
                                        "\xD9\x84", "\xD9\x85", "\xD9\x86"};
  std::string text;
  for (int line = 0; line < 10; ++line) {
    const std::size_t end = text.size() + 1024 * 1024;
    for (int i = 0; text.size() < end; ++i) {
      if (i % 7 == 6) {
        text.push_back(' ');
      } else if (script == Script::Latin) {
        text.push_back(static_cast<char>('a' + i % 26));
      } else {
        text += kArabic[i % 6];
      }
    }
    text.push_back('\n');
  }
  return text;
}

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
