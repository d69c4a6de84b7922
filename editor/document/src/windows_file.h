#pragma once
// What the Windows file operations share: file names in the platform's UTF-16, handles that
// close themselves, and the platform's error codes as the errors the user sees.

#include <windows.h>

#include <string>
#include <string_view>

#include "window/platform_error.h"

namespace editor::detail {

// The UTF-8 path as UTF-16; escaped bytes become the lone surrogates they stand for, so a name
// that came from the file dialog with one gets it back.
std::wstring WidePath(const std::string& path);

struct FileHandle {
  explicit FileHandle(HANDLE handle) : handle(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (IsOpen()) CloseHandle(handle);
  }
  bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }
  // CloseHandle's result: a failed write may show only here.
  bool Close() {
    const bool closed = CloseHandle(handle) != FALSE;
    handle = INVALID_HANDLE_VALUE;
    return closed;
  }

  HANDLE handle;
};

// The same numbers and reasons as the Linux build gives for the matching errno ("No such file
// or directory" for both a missing file and a missing folder, which keep their own numbers);
// codes without a match take the number for "Path/File access error" and the system's own text.
win::PlatformError ErrorFromWindows(DWORD error, std::string_view shown);

// A handle that is open but not on a disk file (a console, a pipe).
win::PlatformError NotDiskFileError(DWORD fileType, std::string_view shown);

}  // namespace editor::detail
