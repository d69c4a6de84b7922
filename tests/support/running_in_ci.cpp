/*
 * Only a CI variable that is set and non-empty counts.
 */
#include "running_in_ci.h"

#include <cstdlib>

namespace ostiv::test {

bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace ostiv::test
