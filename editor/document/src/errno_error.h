#pragma once
// Failed POSIX calls as the errors the user sees.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "window/platform_error.h"

namespace editor::detail {

// strerror's text for an errno value.
std::string SystemReason(int error);

// The number for errno, and strerror's text as the reason. A missing file whose folder is
// missing too is "Path not found" rather than "File not found". shown: how the description
// names the file, when not by its path.
win::PlatformError ErrorFromErrno(int error, const std::string& path, std::string_view shown = {});

// A folder, device, named pipe or socket where a file was expected, told by its mode.
win::PlatformError NotRegularFileError(mode_t mode, std::string_view shown);

}  // namespace editor::detail
