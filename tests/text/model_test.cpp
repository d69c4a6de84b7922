// Random edits, undos and redos applied to the engine and to a plain string, compared after every
// step. Seeded, so a failure names the seed and the steps that lead to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "text_model.h"

namespace {

struct ModelCase {
  const char* name;
  unsigned seeds;
  int steps;
  std::size_t maxInitialLength;  // long texts span many checkpoint blocks and load threads
};

// GoogleTest names the case in failure messages with this instead of its bytes.
void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

class TextModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(TextModelTest, EngineAgreesWithPlainStringAfterEveryStep) {
  const ModelCase& c = GetParam();
  for (unsigned seed = 1; seed <= c.seeds; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(std::size_t{1} << 16);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    text_model::ByteSource source(bytes.data(), bytes.size());
    text_model::ModelRun run(source, c.maxInitialLength, 400);
    for (int step = 0; step < c.steps; ++step) {
      const std::string problem = run.Step(source);
      if (!problem.empty()) {
        std::string steps;
        for (const std::string& done : run.Log()) steps += "\n  " + done;
        FAIL() << "seed " << seed << ", step " << step << ": " << problem << "\nafter:" << steps;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Model, TextModelTest,
                         testing::Values(ModelCase{"ShortTexts", 60, 300, 40},
                                         ModelCase{"LongTexts", 6, 150, 9000}),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                           return info.param.name;
                         });

}  // namespace
