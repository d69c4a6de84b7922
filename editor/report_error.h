#pragma once
// Every failure of a command reaches the user the same way: one standard error message owned
// by Form1, after which the command stops and the program goes on.

#include "editor/form1.h"
#include "window/platform_error.h"

namespace editor {

void ReportError(Form1& form, const win::PlatformError& error);

}  // namespace editor
