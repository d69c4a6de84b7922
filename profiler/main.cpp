// ostivprof: the program is its start-up window; it ends when its last window closes.

#include "ostivprof_version.h"
#include "profiler_windows/profiler_windows.h"
#include "window/app.h"

int main(int argc, char** argv) {
  win::AppPtr app = win::StartApp(argc, argv,
                                  {ostivprof_version::internalName, ostivprof_version::productName,
                                   ostivprof_version::fileVersion, ostivprof_version::desktopId});
  profiler::ProfilerWindows windows(*app);
  windows.ShowForm2();
  return win::RunMessageLoop(*app);
}
