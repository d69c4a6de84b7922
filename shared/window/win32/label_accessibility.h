#pragma once
// What a clickable label tells screen readers. A label with a click handler acts as a button:
// the platform's static-text object would call it text and leave out its access key, so the
// label answers WM_GETOBJECT itself with a push button named by its caption, with "Alt+key" as
// its shortcut and "Press" as its default action. Labels without a handler stay the
// platform's.

#include "label.h"

namespace win::win32 {

// Puts the label's own window procedure in front of the platform's, once, when it is made.
void ServeLabelAccessibility(LabelState& label);

// Lets clients that still hold the label's object know nothing of it any more.
void ForgetLabelAccessibility(LabelState& label);

}  // namespace win::win32
