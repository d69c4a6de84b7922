// A load that cannot have the memory it needs: the engine throws std::bad_alloc for the caller to
// report, wherever the shortage strikes (its own buffers, its scanning threads' stacks and
// heaps), rather than ending the program.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "address_space.h"
#include "text/text_buffer.h"

namespace {

// 64 Mi code units in lines of one character: a scan split across threads, and a line index
// larger than the text. The limits go from no room for the stored text to room for it but not
// for every thread.
TEST(LoadOutOfMemory, ThrowsBadAllocWhereverTheMemoryRunsOut) {
  if (ostiv::test::kUnderSanitizer) {
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit here allows";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const std::size_t room : {32, 128, 256, 384}) {
    SCOPED_TRACE(room);
    EXPECT_EXIT(
        {
          std::u16string text;
          text.reserve(std::size_t{64} << 20);
          while (text.size() < text.capacity() - 1) text += u"x\n";
          rlimit limit{};
          getrlimit(RLIMIT_AS, &limit);
          limit.rlim_cur = ostiv::test::AddressSpaceInUse() + (room << 20);
          if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
          try {
            const text::TextBuffer buffer(text);
            std::fprintf(stderr, "loaded\n");
          } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "refused\n");
          }
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "refused");
  }
}

}  // namespace
