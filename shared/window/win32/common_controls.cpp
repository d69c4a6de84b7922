#include "window/common_controls.h"

#include <windows.h>

#include <commctrl.h>

namespace win {

void InitCommonControls() {
  // The classes the windows use, the standard ones included: with the version 6 controls that
  // the manifest asks for, those are registered by common controls too. An older library
  // refuses the flags it does not know, so the plain call comes first.
  ::InitCommonControls();
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&classes);
}

}  // namespace win
