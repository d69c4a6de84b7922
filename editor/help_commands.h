#pragma once
// The Help menu's About box and the two clickable labels that only show something.

#include "editor/form1.h"

namespace editor {

// The system About box owned by Form1; returns once the user has closed it.
void ShowAboutBox(Form1& form);
// Label2: "Version 2004" in Label3, which keeps it until the program ends.
void ShowVersionText(Form1& form);
// Label5: a balloon at Text1 inviting the user to type.
void ShowBalloonTip(Form1& form);

}  // namespace editor
