// ostivprof: the program is its start-up window; it ends when its last window closes.

#include "profiler_windows/profiler_windows.h"
#include "window/app.h"

int main(int argc, char** argv) {
  win::AppPtr app = win::StartApp(argc, argv, {"ostivprof", "Ostiv System Profiler", "8.0.0.0"});
  profiler::ProfilerWindows windows(*app);
  windows.ShowForm2();
  return win::RunMessageLoop(*app);
}
