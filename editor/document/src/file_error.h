#pragma once
// Turning a failed system call into the error the user sees: a classic run-time error number
// and a description that gives the system's reason and names the file.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "window/platform_error.h"

namespace editor::detail {

// strerror's text for an errno value.
std::string SystemReason(int error);

// "<reason>: <shown>", the name shown as text even where its bytes are not valid.
win::PlatformError FileError(int number, std::string_view reason, std::string_view shown);

// The number for errno, and strerror's text as the reason. A missing file whose folder is
// missing too is "Path not found" rather than "File not found". shown: how the description
// names the file, when not by its path.
win::PlatformError ErrorFromErrno(int error, const std::string& path, std::string_view shown = {});

// A folder, device, named pipe or socket where a file was expected.
win::PlatformError NotRegularFileError(mode_t mode, std::string_view shown);

win::PlatformError OutOfMemoryError(std::string_view shown);

}  // namespace editor::detail
