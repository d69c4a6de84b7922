#pragma once
// Text boxes: one line (QLineEdit) or many (QPlainTextEdit), whose text reads back exactly as
// it was set, code unit for code unit.

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

#include "control_state.h"
#include "document_text.h"

namespace win::qt {

struct TextBoxState final : TextBox, ControlState {
  TextBoxOptions settings;                 // the text is read from the widget when needed
  QLineEdit* line = nullptr;               // single-line boxes
  QPlainTextEdit* lines = nullptr;         // multi-line boxes
  std::unique_ptr<DocumentText> document;  // the exact text of a multi-line box
  ClipboardCommands clipboardCommands;
};

TextBoxState* TextBoxOf(TextBox* box);
const TextBoxState* TextBoxOf(const TextBox* box);

}  // namespace win::qt
