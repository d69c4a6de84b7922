#pragma once
// What every control holds besides its own kind's settings. Internal to the Qt
// implementation: each kind is a record deriving from its public handle and from this.

#include <QString>
#include <QWidget>
#include <memory>
#include <string_view>

#include "window/controls.h"
#include "window_state.h"

namespace win::qt {

struct ControlState {
  Window* window = nullptr;
  QWidget* widget = nullptr;  // a child of the window's client area, owned by it
  // Set through SetAccessibleName; until then a button goes by its caption.
  bool accessibleNameSet = false;
  QString accessibleName;

  virtual ~ControlState() = default;
  // Hands accessibleName to the screen reader: as it stands, unless the kind decides otherwise.
  virtual void ApplyAccessibleName() { widget->setAccessibleName(accessibleName); }
  // The settings changed through Move: autosizing controls refit themselves.
  virtual void AfterMove() {}
};

ControlState* ControlStateOf(Control* control);
const ControlState* ControlStateOf(const Control* control);

// Hands the control to its window, which owns it from then on.
template <class Kind>
Kind* AttachToWindow(Window* window, std::unique_ptr<Kind> control) {
  control->window = window;
  Kind* raw = control.get();
  window->controls.push_back(std::move(control));
  return raw;
}

QString ToQString(std::u16string_view text);

}  // namespace win::qt
