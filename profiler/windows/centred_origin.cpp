#include "profiler_windows/centred_origin.h"

#include <cmath>

namespace profiler {

std::int32_t CentredOrigin(float screenExtent, float windowExtent) {
  // nearbyint rounds in the current mode, which a program never changes from to-nearest-even.
  const auto rounded = static_cast<std::int32_t>(std::nearbyint(screenExtent - windowExtent));
  return rounded / 2;
}

}  // namespace profiler
