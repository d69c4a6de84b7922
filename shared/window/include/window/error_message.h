#pragma once
// The platform's standard error message: a modal box, owned by a window, that gives the
// error's number and description. A seam, so tests can see what would have been shown.

#include <functional>
#include <string>

#include "window/platform_error.h"
#include "window/window.h"

namespace win {

using ErrorReporter = std::function<void(Window* owner, const PlatformError&)>;

// The real modal box; owner may be null (the box then has no owner).
ErrorReporter StandardErrorMessage();

// The box's text: "Run-time error '53':\n\nFile not found".
std::u16string StandardErrorText(const PlatformError& error);

// A modal box, owned by a window, that tells the user something that is no error.
using MessageReporter = std::function<void(Window* owner, const std::u16string& text)>;

// The real box; owner may be null.
MessageReporter StandardInformationMessage();

}  // namespace win
