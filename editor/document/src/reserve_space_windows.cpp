#include "reserve_space_windows.h"

#include <winternl.h>

#include "win32_runtime/system_function.h"

namespace editor::detail {
namespace {

// The one field of both the file call's FILE_ALLOCATION_INFO and the native layer's
// FILE_ALLOCATION_INFORMATION, which the headers for XP do not declare.
struct AllocationSize {
  LARGE_INTEGER bytes;
};

// SetFileInformationByHandle, Windows Vista and later, and its class FileAllocationInfo.
using SetFileInformationByHandleFn = BOOL WINAPI(HANDLE, int, LPVOID, DWORD);
constexpr int kFileAllocationInfo = 5;

// The native call beneath it, in ntdll from Windows NT on, with its class
// FileAllocationInformation, and the conversion of its status to the Windows error code.
using NtSetInformationFileFn = LONG NTAPI(HANDLE, IO_STATUS_BLOCK*, PVOID, ULONG, int);
using RtlNtStatusToDosErrorFn = ULONG NTAPI(LONG);
constexpr int kFileAllocationInformation = 19;

DWORD ThroughFileInformation(HANDLE file, AllocationSize& allocation) {
  static SetFileInformationByHandleFn* const set =
      win32_runtime::SystemFunction<SetFileInformationByHandleFn>(L"kernel32.dll",
                                                                  "SetFileInformationByHandle");
  if (!set) return ERROR_PROC_NOT_FOUND;
  if (set(file, kFileAllocationInfo, &allocation, sizeof allocation)) return ERROR_SUCCESS;
  return GetLastError();
}

DWORD ThroughNative(HANDLE file, AllocationSize& allocation) {
  static NtSetInformationFileFn* const set =
      win32_runtime::SystemFunction<NtSetInformationFileFn>(L"ntdll.dll", "NtSetInformationFile");
  static RtlNtStatusToDosErrorFn* const toError =
      win32_runtime::SystemFunction<RtlNtStatusToDosErrorFn>(L"ntdll.dll", "RtlNtStatusToDosError");
  if (!set || !toError) return ERROR_PROC_NOT_FOUND;
  IO_STATUS_BLOCK status{};
  const LONG result =
      set(file, &status, &allocation, sizeof allocation, kFileAllocationInformation);
  return result >= 0 ? ERROR_SUCCESS : toError(result);
}

}  // namespace

DWORD ReserveSpace(HANDLE file, std::uint64_t size, ReserveWay way) {
  AllocationSize allocation{};
  allocation.bytes.QuadPart = static_cast<LONGLONG>(size);
  DWORD error = ERROR_PROC_NOT_FOUND;
  if (way != ReserveWay::kNative) error = ThroughFileInformation(file, allocation);
  if (error == ERROR_PROC_NOT_FOUND && way != ReserveWay::kFileInformation) {
    error = ThroughNative(file, allocation);
  }
  // A way asked for by name must be there; otherwise a system with neither reserves nothing.
  if (error == ERROR_PROC_NOT_FOUND && way == ReserveWay::kAny) return ERROR_SUCCESS;
  // What a file system answers that keeps no reservations (the native layer's "not
  // implemented" arrives as ERROR_INVALID_FUNCTION: Wine's answer for the native call).
  if (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_FUNCTION) {
    return ERROR_SUCCESS;
  }
  return error;
}

}  // namespace editor::detail
