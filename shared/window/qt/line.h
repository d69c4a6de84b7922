#pragma once
// Lines: a rule drawn between two points. Internal to the Qt implementation.

namespace win::qt {

// Makes screen readers present every line as a separator. Once per process, after the
// application object exists.
void InstallLineAccessibility();

}  // namespace win::qt
