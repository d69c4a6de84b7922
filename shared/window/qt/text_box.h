#pragma once
// Text boxes: one line (QLineEdit) or many (QPlainTextEdit), whose text reads back exactly as
// it was set, code unit for code unit.

#include <QLineEdit>
#include <QPlainTextEdit>

#include "control_state.h"

namespace win::qt {

struct TextBoxState final : TextBox, ControlState {
  TextBoxSpec settings;  // the text is read from the widget when needed
  QLineEdit* line = nullptr;        // single-line boxes
  QPlainTextEdit* lines = nullptr;  // multi-line boxes
};

TextBoxState* TextBoxOf(TextBox* box);
const TextBoxState* TextBoxOf(const TextBox* box);

// The document's raw text with its block separators (U+2029) read back as "\n". Unlike
// toPlainText it leaves U+00A0 and U+2028 alone.
QString RawDocumentText(const QString& raw);

}  // namespace win::qt
