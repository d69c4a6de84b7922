#include "test_app.h"

#include "window/app.h"

namespace ostiv::test {

win::App& TestApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static win::AppPtr app = win::StartApp(argc, argv, {"ostivtest", "Ostiv Test", "1.0.0.0"});
  return *app;
}

void Win32WindowTest::SetUp() {
  win::WindowOptions options;
  options.caption = u"Owner";
  options.client = {4000, 3000};
  window = win::AddWindow(TestApp(), options);
}

void Win32WindowTest::TearDown() {
  if (window) win::CloseWindow(window);
  win::ProcessPendingEvents(TestApp());
}

}  // namespace ostiv::test
