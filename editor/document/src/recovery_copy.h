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
// flushes it, with a note beside it that names the file (shownFile), for the next start of the
// program to mention should the copy be left behind. Returns the copy's path, or the error that
// kept it from being made.
std::variant<std::string, win::PlatformError> KeepRecoveryCopy(int from, off_t size,
                                                               const std::string& fileName,
                                                               const std::string& shownFile);

// The copy is no longer needed: removes it and its note.
void DropRecoveryCopy(const std::string& copy);

}  // namespace editor::detail
