// New members of control arrays: copies of member 0's settings, hidden, with no handlers.
#include "label.h"
#include "text_box.h"

namespace win {

Label* CreateArrayMember(Label* member0) {
  const qt::LabelState* first = qt::LabelOf(member0);
  LabelSpec spec = first->settings;
  spec.rect = Geometry(member0);
  spec.visible = false;
  return AddLabel(first->window, spec);
}

TextBox* CreateArrayMember(TextBox* member0) {
  const qt::TextBoxState* first = qt::TextBoxOf(member0);
  TextBoxSpec spec = first->settings;
  spec.text = Text(member0);
  spec.rect = Geometry(member0);
  spec.visible = false;
  return AddTextBox(first->window, spec);
}

}  // namespace win
