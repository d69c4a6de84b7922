/*
 * Each Set or Unset first records the variable's current value, or its absence, then changes it;
 * the destructor replays those records in reverse order.
 */
#pragma once
// Sets or removes environment variables for one scope and puts the old values (or their
// absence) back.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostiv::test {

class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  ~EnvironmentGuard() {
    // Newest first, so a variable changed twice ends as before the first change: with A unset, Set
    // A=1 then Set A=2 saves (A, none) then (A, "1"); replay sets "1", then unsets A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }

  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace ostiv::test
