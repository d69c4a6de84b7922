#pragma once
// Shared by both window layers, each with its own App that holds refuseWhileWorking.

#include <functional>
#include <utility>

namespace win {

// Keeps the App's refusal sign for the time of one run of long work, and the outer run's for a
// nested one.
template <typename AppRecord>
class RefusalSign {
 public:
  RefusalSign(AppRecord& app, std::function<void()> sign)
      : app_(app), outer_(std::exchange(app.refuseWhileWorking, std::move(sign))) {}
  ~RefusalSign() { app_.refuseWhileWorking = std::move(outer_); }
  RefusalSign(const RefusalSign&) = delete;
  RefusalSign& operator=(const RefusalSign&) = delete;

 private:
  AppRecord& app_;
  std::function<void()> outer_;
};

}  // namespace win
