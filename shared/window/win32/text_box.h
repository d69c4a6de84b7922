#pragma once
// Text boxes on the platform's EDIT control, one line or many. Internal.

#include <windows.h>

#include "control_state.h"

namespace win::win32 {

struct TextBoxState final : TextBox, ControlState {
  TextBoxOptions settings;  // the text is read from the control when needed
  ClipboardCommands clipboardCommands;
  WNDPROC platformProc = nullptr;  // the control's own procedure, under our subclass
};

TextBoxState* TextBoxOf(TextBox* box);
const TextBoxState* TextBoxOf(const TextBox* box);

}  // namespace win::win32
