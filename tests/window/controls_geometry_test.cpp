#include <gtest/gtest.h>

#include "offscreen_app.h"
#include "qt/test_access.h"
#include "window/controls.h"
#include "window/window.h"

namespace {

using ostiv::test::TestApp;

struct WindowFixture : testing::Test {
  win::Window* window = win::CreateWindow(TestApp(), [] {
    win::WindowSpec spec;
    spec.caption = u"Test";
    spec.client = {6000, 4500};
    return spec;
  }());
  ~WindowFixture() override {
    win::CloseWindow(window);
    win::ProcessPendingEvents(TestApp());
  }
};

TEST_F(WindowFixture, ClientAreaIsTheGivenTwips) {
  EXPECT_EQ(win::ClientSize(window), (win::TwipsSize{6000, 4500}));
  EXPECT_EQ(win::test::ClientAreaOf(window)->size(), QSize(400, 300));
}

}  // namespace
