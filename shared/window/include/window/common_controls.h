#pragma once
// The platform's common-controls initialisation, which every window calls at its creation.

namespace win {

// Prepares the toolkit's look (fonts the windows name, style) once; later calls do nothing.
// Safe to call any number of times, before or after windows exist.
void InitCommonControls();

}  // namespace win
