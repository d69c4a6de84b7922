#include <gtest/gtest.h>

#include "offscreen_app.h"
#include "window/app.h"

namespace {

TEST(AppLoop, ReturnsAtOnceWithoutWindows) {
  EXPECT_EQ(win::RunMessageLoop(ostiv::test::TestApp()), 0);
}

}  // namespace
