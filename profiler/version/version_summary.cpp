/*
 * Joins the five text fields with fixed separators; empty fields leave their separators standing.
 */
#include "version/version_summary.h"

namespace Module2 {

std::u16string JoinVersionSummary(const VersionDetails& details) {
  return details.VersionName + u" " + details.VersionNumber + u" build " + details.BuildNumber +
         u" (" + details.ServicePack + u")";
}

}  // namespace Module2
