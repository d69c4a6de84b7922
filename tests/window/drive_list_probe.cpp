// Prints the drive list's entries, one a line, so that a test can run it in a mount namespace
// it built.

#include <cstdio>
#include <cstdlib>

#include <QComboBox>

#include "qt/test_access.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  win::AppPtr app = win::StartApp(
      argc, argv, {"ostiv-drive-probe", "Ostiv Drive Probe", "0.0.0.0", "org.ostiv.tests"});
  win::WindowOptions options;
  options.client = {6000, 1000};
  win::Window* window = win::AddWindow(*app, options);
  const auto* drives =
      qobject_cast<QComboBox*>(win::test::WidgetOf(win::AddDriveList(window, {0, 0, 4335, 315})));
  if (drives == nullptr) return 1;
  // The list is filled once a window has been painted.
  win::ShowWindow(window);
  for (int i = 0; i < 100 && drives->count() == 0; ++i) win::ProcessPendingEvents(*app);
  for (int i = 0; i < drives->count(); ++i)
    std::printf("%s\n", drives->itemText(i).toLocal8Bit().constData());
  win::CloseWindow(window);
  return 0;
}
