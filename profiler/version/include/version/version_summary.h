#pragma once
// The one-line summary the Windows information window shows beside "Together".

#include <string>

#include "version/module2.h"

namespace Module2 {

// VersionName " " VersionNumber " build " BuildNumber " (" ServicePack ")", e.g.
// "Windows XP 5.1 build 2600 (Service Pack 1)"; an empty record gives "  build  ()".
std::u16string JoinVersionSummary(const VersionDetails& details);

}  // namespace Module2
