#pragma once
// What a running App holds. Internal to the Qt implementation.

#include <QApplication>
#include <QEventLoop>
#include <memory>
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
};

namespace qt {

// A window was destroyed: once the current event is finished, end the message loop if no
// window remains. Checked later rather than now because the handler that closed this window
// may still create or show another.
void ScheduleLastWindowCheck(App& app);

}  // namespace qt
}  // namespace win
