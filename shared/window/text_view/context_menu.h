#pragma once
// The items of a text view's context menu and when each is enabled, the same on every window
// layer.

#include <string_view>
#include <vector>

namespace win::text_view {

enum class Command { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

struct MenuItem {
  Command command = Command::Undo;
  std::u16string_view label;  // with the access key marked by '&'
  bool enabled = false;
  bool separatorBefore = false;
};

struct MenuState {
  bool readOnly = false;
  bool canUndo = false;
  bool canRedo = false;
  bool selected = false;
  bool empty = true;
};

std::vector<MenuItem> ContextMenu(const MenuState& state);

}  // namespace win::text_view
