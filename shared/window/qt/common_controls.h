#pragma once
// Internal to the Qt implementation.

namespace win::qt {

// How often InitCommonControls ran in this process, which is how a test sees that a window
// called it: its only lasting effect, the prepared fonts, is also made by StartApp.
int InitCommonControlsCalls();

}  // namespace win::qt
