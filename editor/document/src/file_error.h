#pragma once
// The error the user sees for a failed file operation: a classic run-time error number and a
// description that gives the system's reason and names the file. errno_error.h and
// windows_file.h turn each system's failures into these.

#include <string>
#include <string_view>

#include "window/platform_error.h"

namespace editor::detail {

// "<reason>: <shown>", the name shown as text even where its bytes are not valid.
win::PlatformError FileError(int number, std::string_view reason, std::string_view shown);

// The same with a reason that is already text (the Windows build's system messages).
win::PlatformError FileError(int number, std::u16string reason, std::string_view shown);

// A folder, device, named pipe or socket where a file was expected; kind says which ("a folder").
win::PlatformError NotRegularFileError(std::string_view kind, std::string_view shown);

win::PlatformError OutOfMemoryError(std::string_view shown);

}  // namespace editor::detail
