#pragma once
// The File menu's document commands: Open, Save and Save As through CommonDialog1, and Print.
// A cancelled dialog changes nothing; a failure shows the standard error message and leaves
// the text and the status line as they were.

#include "editor/form1.h"

namespace editor {

void Open(Form1& form);
// True once the file holds the document.
bool Save(Form1& form);
void SaveAs(Form1& form);
void Print(Form1& form);

}  // namespace editor
