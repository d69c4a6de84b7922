// New members of label arrays: copies of member 0's settings, hidden, with no handlers. Text-box
// arrays are made beside the text box, which knows its own settings.
#include "label.h"

namespace win {

Label* CreateArrayMember(Label* member0) {
  const win32::LabelState* first = win32::LabelOf(member0);
  LabelOptions options = first->settings;
  options.rect = Geometry(member0);
  options.visible = false;
  return AddLabel(first->window, options);
}

}  // namespace win
