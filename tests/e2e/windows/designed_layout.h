#pragma once
// A window's table (tests/support) checked against the window a running program shows: every
// designed control is a child window at its twips converted at the screen's DPI, with its text.

#include <windows.h>

#include <string>
#include <vector>

#include "designed_control.h"
#include "running_program.h"
#include "window/geometry.h"

namespace ostiv::test {

// The client area and every row of the table; the controls are found by place and text, since
// the platform knows nothing of the names the table gives them.
void ExpectLaidOutAsDesigned(HWND window, win::TwipsSize client,
                             const std::vector<DesignedControl>& rows, int dpi);

// The child window a row of the table describes; null, with a test failure, if there is none.
HWND FindDesigned(HWND window, const std::vector<DesignedControl>& rows, const std::string& name,
                  int dpi);

std::wstring Wide(std::u16string_view text);
std::wstring Wide(std::string_view ascii);

}  // namespace ostiv::test
