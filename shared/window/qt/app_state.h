#pragma once
// What a running App holds. Internal to the Qt implementation.

#include <QApplication>
#include <QEventLoop>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "window/app.h"

namespace win {

struct Window;

struct App {
  AppInfo info;
  std::unique_ptr<QApplication> application;
  // Windows created and not yet destroyed, oldest first.
  std::vector<Window*> windows;
  // The loop of the innermost RunMessageLoop, if one runs.
  QEventLoop* loop = nullptr;
  // Start-up work that the first window does not need waits here until a window of the App
  // has been painted, so that the user sees the window first.
  bool painted = false;
  // Look up the first window's fonts and load the image format plugins while the first
  // window is built; joined before the toolkit goes.
  std::thread fontWarmUp;
  std::thread imageFormatWarmUp;
  // Connects to the session bus, which the screen-reader bridge waits for.
  std::thread busWarmUp;
  std::vector<std::function<void()>> afterFirstPaint;
  // Set while RunLongWork runs: gives the user the sign that what they asked for is refused.
  std::function<void()> refuseWhileWorking;
};

namespace qt {

// A window was destroyed: once the current event is finished, end the message loop if no
// window remains. Checked later rather than now because the handler that closed this window
// may still create or show another.
void ScheduleLastWindowCheck(App& app);

// Runs the call on the window thread once a window of the App has been painted and put on the
// screen: queued at once when one has been, else after that first paint.
void AfterFirstPaint(App& app, std::function<void()> call);

// A window of the App was painted; what waited for it is queued (once).
void WindowPainted(App& app);

}  // namespace qt
}  // namespace win
