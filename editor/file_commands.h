#pragma once
// The File menu's commands: New; Open, Save and Save As through CommonDialog1; Print; Quit.
// A cancelled dialog changes nothing; a failure shows the standard error message and leaves
// the text and the status line as they were.

#include "editor/form1.h"

namespace editor {

// Empties the document; the status line and version label keep their texts. A new document's
// line break is CR LF.
void New(Form1& form);
void Open(Form1& form);
// True once the file holds the document.
bool Save(Form1& form);
void SaveAs(Form1& form);
void Print(Form1& form);
// Closes the window; the program ends with it.
void Quit(Form1& form);

}  // namespace editor
