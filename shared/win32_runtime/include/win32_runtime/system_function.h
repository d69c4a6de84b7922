#pragma once
// Functions of the system's DLLs that only later versions of Windows offer. The programs must
// start on Windows XP, whose loader refuses a program that imports a function its DLLs lack, so
// such a function is looked up by name when it is needed and each caller has a way without it.

#include <windows.h>

namespace win32_runtime {

// The named function of a DLL the program has loaded already (every caller names one it also
// imports from), or nullptr where this Windows lacks it. Fn is the function's own type, as its
// documentation gives it.
template <typename Fn>
Fn* SystemFunction(const wchar_t* dll, const char* name) {
  const HMODULE module = ::GetModuleHandleW(dll);
  if (!module) return nullptr;
  const FARPROC found = ::GetProcAddress(module, name);
  // Through the generic function pointer type, which GCC accepts as a cast between any two.
  return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(found));
}

}  // namespace win32_runtime
