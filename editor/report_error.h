#pragma once
// Every failure of a command reaches the user the same way: one standard error message owned
// by Form1, after which the command stops and the program goes on.

#include <functional>

#include "editor/form1.h"
#include "window/platform_error.h"

namespace editor {

void ReportError(Form1& form, const win::PlatformError& error);

// The command as a handler that reports what it throws in place of ending the program: an
// exception that reaches the toolkit's event loop ends the program, and the user's text with
// it. Running out of memory, or of threads, is error 7; a PlatformError is shown as it is; any
// other standard exception is error 51, "Internal error". Nothing else is caught: it is not
// ours, and a forced unwinding must go on.
std::function<void()> Guarded(Form1& form, std::function<void()> command);

// A command of Form1 as its controls run it: Guarded, refused with the platform's sign while
// another command is running (its slow part lets the window take commands), and followed by a
// close request that came meanwhile.
std::function<void()> Command(Form1& form, std::function<void()> command);

// Quit as its controls and the close box ask for it: at once, or once the running command has
// ended. False when it had to wait.
bool RequestQuit(Form1& form);

}  // namespace editor
