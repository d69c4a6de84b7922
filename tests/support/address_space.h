#pragma once
// For tests that run a step under an address-space limit (RLIMIT_AS) in a child process, to see
// what it does when memory runs out.

#include <cstddef>
#include <fstream>
#include <string>

// clang names its sanitizers only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OSTIV_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSTIV_UNDER_SANITIZER 1
#endif

namespace ostiv::test {

// Bytes of address space in use now, from the kernel's own count.
inline std::size_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  }
  return 0;
}

// A sanitizer reserves more address space than any limit such a test sets, and its allocator
// aborts rather than throw: those tests skip under one.
#ifdef OSTIV_UNDER_SANITIZER
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif

}  // namespace ostiv::test
