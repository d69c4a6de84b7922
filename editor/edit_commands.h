#pragma once
// The Edit menu's commands: the document in Text1 and the clipboard's text.

#include "editor/form1.h"

namespace editor {

// Empties the text only: the document keeps the line-break style of the file it came from.
void Clear(Form1& form);

// A clipboard that cannot be used shows the standard error message and leaves the text as it
// was; the program goes on.
void Cut(Form1& form);
void Copy(Form1& form);
// With no text on the clipboard the selection stays: nothing the user wrote is lost.
void Paste(Form1& form);

}  // namespace editor
