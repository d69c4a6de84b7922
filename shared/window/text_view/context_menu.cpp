/*
 * Builds the fixed seven-item context menu of a text view from its state: Undo, Redo, Cut, Paste
 * and Delete are disabled while read-only, Copy needs only a selection, Select All only some text.
 */
#include "text_view/context_menu.h"

namespace win::text_view {

std::vector<MenuItem> ContextMenu(const MenuState& state) {
  const bool editable = !state.readOnly;
  return {
      {Command::Undo, u"&Undo", editable && state.canUndo, false},
      {Command::Redo, u"&Redo", editable && state.canRedo, false},
      {Command::Cut, u"Cu&t", editable && state.selected, true},
      {Command::Copy, u"&Copy", state.selected, false},
      {Command::Paste, u"&Paste", editable, false},
      {Command::Delete, u"&Delete", editable && state.selected, false},
      {Command::SelectAll, u"Select &All", !state.empty, true},
  };
}

}  // namespace win::text_view
