#pragma once
// GetVersionExA: on Windows the platform's own, copied into our record; on Linux a stand-in, and
// the pieces it is built from (declared here, built only there). The Linux record describes the
// running system: the kernel release gives major, minor and build, the OS's pretty name goes
// where the service-pack text would be, and the platform identifier belongs to no Windows
// family, so every Windows-specific answer is an honest "no".

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "version/os_version_info.h"

namespace Module2 {

// 0 to 2 are the desktop Windows families and 3 is Windows CE; 0x4C ('L') is none of them, so the
// queries treat the record as coming from a platform they do not know.
inline constexpr std::uint32_t kLinuxPlatformId = 0x4C;

// Returns 0 without touching the record unless dwOSVersionInfoSize is 148, as the platform does;
// otherwise fills it and returns 1. Sources that cannot be read leave zeros or an empty text.
int GetVersionExA(OSVERSIONINFOA* record);

struct KernelVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;
  friend bool operator==(const KernelVersion&, const KernelVersion&) = default;
};

// The first three dotted numbers of a kernel release ("6.1.0-28-amd64" gives 6, 1, 0). Reading
// stops at the first part that does not start with a digit or does not fit 32 bits; the parts not
// read are 0.
KernelVersion ParseKernelRelease(std::string_view release);

// PRETTY_NAME from the text of an os-release file, with the shell quoting such files use
// undone; "Linux", the format's default, when it is not set.
std::string PrettyNameFromOsRelease(std::string_view contents);

// PRETTY_NAME from the first of `candidates` that is a regular file and can be read (later ones
// stand in only for a missing or unreadable file, or a FIFO, device or folder in its place);
// empty when none can be read. Never waits for a writer.
std::string ReadPrettyName(std::span<const std::filesystem::path> candidates);

// The running system's pretty name: /etc/os-release, else /usr/lib/os-release.
std::string ReadOsPrettyName();

// Puts UTF-8 text into szCSDVersion in the ANSI code page: at most 127 bytes of whole
// characters, then NUL bytes to the end of the field.
void StoreCsdVersion(OSVERSIONINFOA& record, std::string_view utf8Text);

}  // namespace Module2
