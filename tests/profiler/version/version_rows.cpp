// Prints the thirteen facts the Windows information window shows, one "name=value" line each,
// so that a script can compare them for every version the platform can be made to report.

#include <cstdio>
#include <string>

#include "version/module2.h"
#include "version/version_summary.h"

namespace {

// The facts are ASCII unless the service-pack text is not; other characters print as \uXXXX.
std::string Printable(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
      out += escape;
    }
  }
  return out;
}

void Print(const char* name, bool value) { std::printf("%s=%s\n", name, value ? "True" : "False"); }
void Print(const char* name, const std::u16string& value) {
  std::printf("%s=%s\n", name, Printable(value).c_str());
}

}  // namespace

int main() {
  Print("IsWin95", Module2::IsWin95());
  Print("IsWin98", Module2::IsWin98());
  Print("IsWinME", Module2::IsWinME());
  Print("IsWinNT4", Module2::IsWinNT4());
  Print("IsWin2000", Module2::IsWin2000());
  Print("IsWinXP", Module2::IsWinXP());
  Print("GetWinVer", Module2::GetWinVer());
  Module2::VersionDetails details;
  Module2::GetVersionDetails(details);
  std::printf("PlatformId=%d\n", static_cast<int>(details.PlatformId));
  Print("VersionName", details.VersionName);
  Print("VersionNumber", details.VersionNumber);
  Print("BuildNumber", details.BuildNumber);
  Print("ServicePack", details.ServicePack);
  Print("Together", Module2::JoinVersionSummary(details));
  return 0;
}
