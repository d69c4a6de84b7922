/*
 * Checks that RunningInCi is true only when CI holds a non-empty value.
 */
#include "running_in_ci.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "environment_guard.h"

namespace ostiv::test {
namespace {

struct CiCase {
  const char* what;
  std::optional<std::string> value;  // nullopt: CI is not set
  bool ci;
};

TEST(RunningInCi, OnlyANonEmptyCiVariableCounts) {
  const CiCase cases[] = {
      {"unset", std::nullopt, false},
      {"empty", "", false},
      {"true", "true", true},
      {"1", "1", true},
  };
  for (const CiCase& c : cases) {
    // Names the case in any failure message from this iteration.
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so the guard is destroyed at the end of each case, before the next
    // case sets CI.
    EnvironmentGuard environment;
    if (c.value) {
      environment.Set("CI", *c.value);
    } else {
      environment.Unset("CI");
    }
    EXPECT_EQ(RunningInCi(), c.ci);
  }
}

}  // namespace
}  // namespace ostiv::test
