/*
 * Reads up to three dotted decimal numbers from the front of a kernel release string into a
 * KernelVersion, leaving 0 wherever reading stopped.
 */
#include <cstdint>
#include <limits>
#include <string_view>

#include "version/get_version_ex.h"

namespace Module2 {

KernelVersion ParseKernelRelease(std::string_view release) {
  std::uint32_t parts[3] = {0, 0, 0};
  std::size_t at = 0;
  for (std::uint32_t& part : parts) {
    if (at >= release.size() || release[at] < '0' || release[at] > '9') break;
    std::uint64_t value = 0;
    bool fits = true;
    while (at < release.size() && release[at] >= '0' && release[at] <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(release[at] - '0');
      // The value is held in 64 bits so a part above 4294967295 is caught before it wraps; that
      // part and all later ones stay 0.
      if (value > std::numeric_limits<std::uint32_t>::max()) {
        fits = false;
        break;
      }
      ++at;
    }
    if (!fits) break;
    part = static_cast<std::uint32_t>(value);
    // "6.1.0-28-amd64" stops here at the '-' after the build, so the suffix is never read.
    if (at >= release.size() || release[at] != '.') break;
    ++at;
  }
  return KernelVersion{parts[0], parts[1], parts[2]};
}

}  // namespace Module2
