#pragma once
// Modal dialogs in tests: a second thread waits for the dialog that the test's own thread opens,
// reads it and closes it, while the test's thread sits in the dialog's modal loop.

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ostiv::test {

struct DialogSeen {
  bool found = false;
  std::wstring caption;
  HWND owner = nullptr;
  std::vector<std::wstring> texts;  // the texts of its static controls, in the dialog's order
};

// A window of this process's dialog class, visible, owned by owner when that is given.
HWND FindOwnDialog(HWND owner = nullptr);

std::wstring WindowText(HWND window);

class DialogWatcher {
 public:
  // act runs on the watcher's thread with the dialog once it is up (after seen is filled);
  // it must close the dialog. Gives up after ten seconds.
  explicit DialogWatcher(std::function<void(HWND dialog)> act);
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // Valid once the call that opened the dialog has returned.
  const DialogSeen& Seen();

 private:
  DialogSeen seen_;
  std::thread thread_;
};

// Closes the dialog as its button with this id does.
void PressButton(HWND dialog, int id);

}  // namespace ostiv::test
