#pragma once
// What screen readers are given for the window layer's controls where Qt's own view of the
// widget would mislead them. Internal.

namespace win::qt {

// Once per process, after the application object exists.
void InstallAccessibility();

}  // namespace win::qt
