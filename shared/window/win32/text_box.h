#pragma once
// Text boxes: the platform's EDIT control for one line and for multi-line boxes that wrap, our
// own view over the text engine for multi-line boxes whose lines run on. Internal.

#include <windows.h>

#include <memory>

#include "control_state.h"
#include "text_view.h"

namespace win::win32 {

struct TextBoxState final : TextBox, ControlState {
  TextBoxOptions settings;  // the text is read from the control when needed
  ClipboardCommands clipboardCommands;
  WNDPROC platformProc = nullptr;  // the control's own procedure, under our subclass
  std::unique_ptr<TextView> view;  // set for a box whose lines run on; no EDIT control then
};

TextBoxState* TextBoxOf(TextBox* box);
const TextBoxState* TextBoxOf(const TextBox* box);

}  // namespace win::win32
