#pragma once
// Every failure of a command reaches the user the same way: one standard error message owned
// by Form1, after which the command stops and the program goes on.

#include <functional>

#include "editor/form1.h"
#include "window/platform_error.h"

namespace editor {

void ReportError(Form1& form, const win::PlatformError& error);

// The command as a handler that reports running out of memory (error 7) in place of ending
// the program: an exception must not reach the toolkit's event loop.
std::function<void()> Guarded(Form1& form, std::function<void()> command);

}  // namespace editor
