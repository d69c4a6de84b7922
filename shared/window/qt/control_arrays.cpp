// New members of control arrays: copies of member 0's settings, hidden, with no handlers.
#include "label.h"
#include "text_box.h"

namespace win {

Label* CreateArrayMember(Label* member0) {
  const qt::LabelState* first = qt::LabelOf(member0);
  LabelSpec desc = first->settings;
  desc.rect = Geometry(member0);
  desc.visible = false;
  return AddLabel(first->window, desc);
}

TextBox* CreateArrayMember(TextBox* member0) {
  const qt::TextBoxState* first = qt::TextBoxOf(member0);
  TextBoxSpec desc = first->settings;
  desc.text = Text(member0);
  desc.rect = Geometry(member0);
  desc.visible = false;
  return AddTextBox(first->window, desc);
}

}  // namespace win
