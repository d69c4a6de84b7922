#pragma once
// Turning a failed system call into the error the user sees: a classic run-time error number
// and a description that gives the system's reason and names the file.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "window/platform_error.h"

namespace editor::detail {

// "<reason>: <path>", the path shown as text even where its bytes are not valid.
win::PlatformError FileError(int number, std::string_view reason, const std::string& path);

// The number for errno, and strerror's text as the reason. A missing file whose folder is
// missing too is "Path not found" rather than "File not found".
win::PlatformError ErrorFromErrno(int error, const std::string& path);

// A folder, device, named pipe or socket where a file was expected.
win::PlatformError NotRegularFileError(mode_t mode, const std::string& path);

win::PlatformError OutOfMemoryError(const std::string& path);

}  // namespace editor::detail
