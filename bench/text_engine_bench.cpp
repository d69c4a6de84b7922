// The text engine on its own with 100 MB of ordinary lines: loading it (the one pass that builds
// the line index), mapping offsets and lines both ways, typing in its middle, reading it all out
// in chunks, and the memory it holds once loaded.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/text_buffer.h"

namespace {

constexpr std::size_t DocumentBytes = 100 * 1024 * 1024;

// Lines of 20 to 120 characters of prose-like ASCII ending in LF, as editor_large_document_bench
// makes them; with withAccents every 50th letter is an é, so the non-ASCII path is taken.
std::string MakeDocument(bool withAccents = false) {
  std::mt19937 random(2004);
  std::uniform_int_distribution<int> lineLength(20, 120);
  std::uniform_int_distribution<int> letter(0, 25);
  std::string text;
  text.reserve(DocumentBytes + 256);
  std::size_t letters = 0;
  while (text.size() < DocumentBytes) {
    const int length = lineLength(random);
    for (int i = 0; i < length; ++i) {
      if (i % 7 == 6) {
        text.push_back(' ');
      } else if (withAccents && ++letters % 50 == 0) {
        text += "\xC3\xA9";
      } else {
        text.push_back(static_cast<char>('a' + letter(random)));
      }
    }
    text.push_back('\n');
  }
  text.resize(DocumentBytes);
  while ((static_cast<unsigned char>(text.back()) & 0xC0) == 0x80 ||
         static_cast<unsigned char>(text.back()) >= 0xC0) {
    text.pop_back();
  }
  return text;
}

const std::string& Document() {
  static const std::string document = MakeDocument();
  return document;
}

text::TextBuffer Load(std::string bytes, unsigned threads = 0) {
  std::optional<text::TextBuffer> buffer =
      text::TextBuffer::FromStorage(std::move(bytes), {threads});
  if (!buffer) std::abort();
  return std::move(*buffer);
}

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Arguments: threads for the line index (0: as many as the size asks for), accents or not.
void BM_Load(benchmark::State& state) {
  const std::string document = MakeDocument(state.range(1) != 0);
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = document;
    state.ResumeTiming();
    text::TextBuffer buffer = Load(std::move(bytes), static_cast<unsigned>(state.range(0)));
    lines = buffer.LineCount();
    benchmark::DoNotOptimize(lines);
    state.PauseTiming();
    { text::TextBuffer done = std::move(buffer); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Load)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Argument: edits made before measuring (scattered pastes, each adding pieces to the tree).
text::TextBuffer EditedDocument(std::int64_t edits) {
  text::TextBuffer buffer = Load(Document());
  std::mt19937_64 random(7);
  for (std::int64_t i = 0; i < edits; ++i) {
    const std::size_t at = random() % buffer.Length();
    buffer.Replace({at, static_cast<std::size_t>(random() % 3)}, u"pasted\r\n",
                   text::EditKind::Paste);
  }
  return buffer;
}

void BM_OffsetToLine(benchmark::State& state) {
  const text::TextBuffer buffer = EditedDocument(state.range(0));
  std::mt19937_64 random(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer.Position(random() % buffer.Length()));
  }
}
BENCHMARK(BM_OffsetToLine)->Arg(0)->Arg(10000);

void BM_LineToOffset(benchmark::State& state) {
  const text::TextBuffer buffer = EditedDocument(state.range(0));
  std::mt19937_64 random(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer.LineStart(random() % buffer.LineCount()));
  }
}
BENCHMARK(BM_LineToOffset)->Arg(0)->Arg(10000);

// One key in the middle of the document; argument 1 clicks elsewhere before each key, so every
// key starts a new piece and a new undo step.
void BM_InsertInTheMiddle(benchmark::State& state) {
  text::TextBuffer buffer = Load(Document());
  std::minstd_rand random(3);
  const std::size_t quarter = buffer.Length() / 4;
  std::size_t caret = buffer.Length() / 2;
  for (auto _ : state) {
    if (state.range(0) != 0) {
      buffer.EndTypingRun();
      caret = quarter + random() % (2 * quarter);
    }
    caret = buffer.Replace({caret, 0}, u"k", text::EditKind::Typing).End();
  }
}
BENCHMARK(BM_InsertInTheMiddle)->Arg(0)->Arg(1);

// The whole document out in chunks, as Save and Print read it; argument: edits made before.
void BM_ReadOut(benchmark::State& state) {
  const text::TextBuffer buffer = EditedDocument(state.range(0));
  for (auto _ : state) {
    std::size_t units = 0;
    char16_t last = 0;
    buffer.ReadAll([&](std::u16string_view chunk) {
      units += chunk.size();
      last = chunk.back();
      return true;
    });
    benchmark::DoNotOptimize(units);
    benchmark::DoNotOptimize(last);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.Length()));
}
BENCHMARK(BM_ReadOut)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// Resident memory the loaded document adds, against its size on disk. Meaningful in a process
// of its own (--benchmark_filter=Memory), where no earlier benchmark's heap is left over.
void BM_MemoryAfterLoad(benchmark::State& state) {
  for (auto _ : state) {
    const std::size_t before = ResidentBytes();
    std::string bytes = MakeDocument();
    const double fileBytes = static_cast<double>(bytes.size());
    const text::TextBuffer buffer = Load(std::move(bytes));
    const std::size_t after = ResidentBytes();
    state.counters["file_MiB"] = fileBytes / 1048576.0;
    state.counters["resident_MiB"] = static_cast<double>(after - before) / 1048576.0;
    state.counters["resident_per_file_byte"] = static_cast<double>(after - before) / fileBytes;
    state.counters["engine_MiB"] = static_cast<double>(buffer.MemoryBytes()) / 1048576.0;
  }
}
BENCHMARK(BM_MemoryAfterLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
