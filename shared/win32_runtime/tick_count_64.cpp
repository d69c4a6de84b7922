// Stands in for the system's 64-bit tick count in the programs' imports. The thread library
// that GCC links in statically (mingw-w64's winpthreads, as Debian ships it compiled) calls
// GetTickCount64 directly, through the import pointer the linker makes for it, and no setting
// of this build reaches a library already compiled. Defining that pointer here keeps the
// import out of the program, so that the program still starts on Windows XP.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "win32_runtime/system_function.h"
#include "win32_runtime/tick_count.h"

namespace win32_runtime {
namespace {

using GetTickCount64Fn = ULONGLONG WINAPI();

ULONGLONG WINAPI TickCount64ForImport() { return TickCount64(); }

// Both constant-initialized: the thread library may ask before any constructor has run, and
// a guarded static would wait on that same library.
std::atomic<bool> looked{false};
std::atomic<GetTickCount64Fn*> systemCount{nullptr};
std::atomic<std::uint64_t> state{0};

}  // namespace

std::uint64_t TickCount64() {
  // Two threads that look at once find the same.
  if (!looked.load()) {
    systemCount.store(SystemFunction<GetTickCount64Fn>(L"kernel32.dll", "GetTickCount64"));
    looked.store(true);
  }
  if (GetTickCount64Fn* const function = systemCount.load()) return function();
  return ExtendTickCount(state, [] { return static_cast<std::uint32_t>(::GetTickCount()); });
}

}  // namespace win32_runtime

// The import pointer's name as the linker spells it: with the 32-bit calling convention's
// decoration on i686, plain on x86_64.
#if defined(__i386__)
#define OSTIV_GET_TICK_COUNT_64_IMPORT "__imp__GetTickCount64@0"
#else
#define OSTIV_GET_TICK_COUNT_64_IMPORT "__imp_GetTickCount64"
#endif

extern "C" {
extern ULONGLONG(WINAPI* const ostivGetTickCount64Import)() __asm__(OSTIV_GET_TICK_COUNT_64_IMPORT);
ULONGLONG(WINAPI* const ostivGetTickCount64Import)() = &win32_runtime::TickCount64ForImport;
}
