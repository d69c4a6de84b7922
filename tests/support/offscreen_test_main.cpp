#include <gtest/gtest.h>

#include <cstdlib>

#include "offscreen_app.h"

namespace ostiv::test {

namespace {

win::App* app = nullptr;

}  // namespace

win::App& TestApp() { return *app; }

}  // namespace ostiv::test

int main(int argc, char** argv) {
  // Window tests need no display; a set variable (e.g. xcb under Xvfb) is kept.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  static int appArgc = 1;
  static char name[] = "ostiv-tests";
  static char* appArgv[] = {name, nullptr};
  win::AppPtr started =
      win::StartApp(appArgc, appArgv, {"ostiv-tests", "Ostiv Tests", "0.0.0.0", "org.ostiv.tests"});
  ostiv::test::app = started.get();
  const int result = RUN_ALL_TESTS();
  ostiv::test::app = nullptr;
  return result;
}
