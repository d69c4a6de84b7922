#pragma once
// What a test does while Open, Save or Print works: long work whose work waits for the test.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "test_app.h"
#include "window/app.h"
#include "window/long_work.h"

namespace ostiv::test {

// Runs `during` on the window thread while long work owned by owner runs; the work ends once
// `during` has returned (or after a bound, so that a fault cannot hold the test).
inline void DuringLongWork(win::Window* owner, const std::function<void()>& during) {
  std::atomic<bool> done{false};
  win::Post(TestApp(), [&] {
    during();
    done = true;
  });
  win::RunLongWork(owner, u"Working", [&](const win::ProgressReport&) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

// Whether the progress box shows that something was refused (it only shows after a while
// otherwise, and never with that line unless something was).
inline bool RefusalShown() {
  const HWND box = ::FindWindowW(L"OstivProgress", nullptr);
  if (!box || !::IsWindowVisible(box)) return false;
  const std::wstring line(win::kRefusedWhileWorking.begin(), win::kRefusedWhileWorking.end());
  const HWND refused = ::FindWindowExW(box, nullptr, L"Static", line.c_str());
  return refused && ::IsWindowVisible(refused);
}

}  // namespace ostiv::test
