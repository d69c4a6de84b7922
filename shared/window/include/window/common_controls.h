#pragma once
// The platform's common-controls initialisation, which every window calls at its creation.

namespace win {

// Prepares the toolkit's look (fonts the windows name, style) once; later calls only count.
// Safe to call any number of times, before or after windows exist.
void InitCommonControls();

// How often InitCommonControls ran in this process: lets tests see that a window called it.
int InitCommonControlsCallCount();

}  // namespace win
