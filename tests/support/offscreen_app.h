#pragma once
// The App that ostiv_offscreen_test_main starts once for the whole test binary. Tests create
// their windows on it and close them before they end.

#include "window/app.h"

namespace ostiv::test {

win::App& TestApp();

}  // namespace ostiv::test
