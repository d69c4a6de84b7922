#pragma once
// A copy of a file's old content, kept in the user's cache folder while the file itself is
// being rewritten, so that an interrupted rewrite loses nothing.

#include <sys/types.h>

#include <string>
#include <variant>

#include "window/platform_error.h"

namespace editor::detail {

// Copies size bytes of the open file from into a new file, readable by the user alone, in the
// program's own folder of the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), and
// flushes it. Returns the copy's path, or the error that kept it from being made (shownFile
// names the file being copied).
std::variant<std::string, win::PlatformError> KeepRecoveryCopy(int from, off_t size,
                                                               const std::string& fileName,
                                                               const std::string& shownFile);

}  // namespace editor::detail
