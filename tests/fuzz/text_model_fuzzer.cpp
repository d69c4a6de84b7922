// The text engine against a plain string: the input picks a loaded text and then edits, undos,
// redos and caret moves (see tests/text/text_model.h for how bytes become operations); after
// every one the text, its lines and the offset mappings must agree with the string's.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_expect.h"
#include "text_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  text_model::ByteSource source(data, size);
  // Fewer offsets per step than the seeded test maps: more inputs per second find more.
  text_model::ModelRun run(source, 64, 32);
  while (!source.Empty()) {
    const std::string problem = run.Step(source);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s\nafter:\n", problem.c_str());
      for (const std::string& done : run.Log()) std::fprintf(stderr, "  %s\n", done.c_str());
    }
    FUZZ_EXPECT(problem.empty());
  }
  return 0;
}
