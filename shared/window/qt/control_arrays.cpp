// New members of control arrays: copies of member 0's settings, hidden, with no handlers.
#include "label.h"
#include "text_box.h"

namespace win {

Label* CreateArrayMember(Label* member0) {
  const qt::LabelState* first = qt::LabelOf(member0);
  LabelOptions options = first->settings;
  options.rect = Geometry(member0);
  options.visible = false;
  return AddLabel(first->window, options);
}

TextBox* CreateArrayMember(TextBox* member0) {
  const qt::TextBoxState* first = qt::TextBoxOf(member0);
  TextBoxOptions options = first->settings;
  options.text = Text(member0);
  options.rect = Geometry(member0);
  options.visible = false;
  return AddTextBox(first->window, options);
}

}  // namespace win
