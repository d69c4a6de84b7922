#pragma once
// The running window system of one program: started once, passed explicitly to whatever
// creates windows (never reached through a global).

#include <functional>
#include <memory>
#include <string>

#include "window/geometry.h"

namespace win {

struct App;

struct AppInfo {
  std::string internalName;  // "ostivprof": also the desktop entry's and icon's name
  std::string productName;   // "Ostiv System Profiler"
  std::string version;       // "8.0.0.0"
  // "org.ostiv.ostivprof": names the installed desktop entry, by which desktops match the
  // program's windows to it; empty: internalName.
  std::string desktopId = {};
};

struct AppDeleter {
  void operator()(App* app) const;
};
using AppPtr = std::unique_ptr<App, AppDeleter>;

// argc must outlive the App (the toolkit keeps a reference to it).
AppPtr StartApp(int& argc, char** argv, const AppInfo& info);

// Runs the message loop until no window of the program remains; returns the exit code.
int RunMessageLoop(App& app);

// Delivers the events already queued, without waiting; window tests use it in place of a loop.
void ProcessPendingEvents(App& app);

// Queues a call to run on the window thread once the loop gets to it.
void Post(App& app, std::function<void()> call);

// The primary screen's width and height.
TwipsSize ScreenSize(const App& app);

// Windows created and not yet destroyed.
int OpenWindowCount(const App& app);

}  // namespace win
