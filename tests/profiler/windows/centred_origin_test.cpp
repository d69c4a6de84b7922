/*
 * Tests profiler::CentredOrigin over a table of screen and window sizes. The expected origins
 * follow one rule: the single-precision difference screen minus window is rounded to the nearest
 * integer, ties to even, and the result is halved with integer division toward zero. For example,
 * 1001.5 rounds to 1002 and gives 501, while 1000 minus 1003.5 gives -3.5, which rounds to -4 and
 * gives -2.
 */
#include "profiler_windows/centred_origin.h"

#include <gtest/gtest.h>

namespace profiler {
namespace {

struct CentringCase {
  const char* what;
  float screen;
  float window;
  std::int32_t origin;
};

class CentredOriginTest : public testing::TestWithParam<CentringCase> {};

// Each case's `what` text is streamed into the failure message, since the parameter itself prints
// as bytes.
TEST_P(CentredOriginTest, RoundsTheDifferenceThenHalvesTowardZero) {
  const CentringCase& c = GetParam();
  EXPECT_EQ(CentredOrigin(c.screen, c.window), c.origin) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CentredOriginTest,
    testing::Values(
        CentringCase{"even difference", 19200, 7000, 6100},
        CentringCase{"odd difference truncates", 1001, 0, 500},
        CentringCase{"same size", 6315, 6315, 0},
        CentringCase{"tie rounds down to even", 1000.5f, 0, 500},
        CentringCase{"tie rounds up to even", 1001.5f, 0, 501},
        CentringCase{"below a half rounds down", 1001.25f, 0, 500},
        CentringCase{"above a half rounds up", 1000.75f, 0, 500},
        CentringCase{"above a half rounds up to an even number", 1001.75f, 0, 501},
        CentringCase{"window larger than the screen", 1000, 1004, -2},
        CentringCase{"negative odd difference truncates toward zero", 1000, 1003, -1},
        CentringCase{"negative tie rounds to even", 1000, 1002.5f, -1},
        CentringCase{"negative tie rounds away to even", 1000, 1003.5f, -2},
        // 16777219 has no single-precision form: the difference is 16777220, not 16777219.
        CentringCase{"difference in single precision", 16777220.0f, 1, 8388610}));

}  // namespace
}  // namespace profiler
