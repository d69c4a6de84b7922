// The operations every kind of control shares.
#include "control_state.h"

#include "twips.h"

namespace win {

namespace qt {

ControlState* ControlStateOf(Control* control) { return dynamic_cast<ControlState*>(control); }

const ControlState* ControlStateOf(const Control* control) {
  return dynamic_cast<const ControlState*>(control);
}

// Not QString::fromUtf16, which takes a leading U+FEFF or U+FFFE for a byte-order mark: it
// drops the one and byte-swaps the whole text after the other.
QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace qt

void Move(Control* control, Twips left, Twips top) {
  qt::ControlState* state = qt::ControlStateOf(control);
  state->widget->move(qt::ToPixels(left, top));
  state->AfterMove();
}

void Move(Control* control, const TwipsRect& rect) {
  qt::ControlState* state = qt::ControlStateOf(control);
  state->widget->setGeometry(qt::ToPixels(rect));
  state->AfterMove();
}

TwipsRect Geometry(const Control* control) {
  return qt::ToTwips(qt::ControlStateOf(control)->widget->geometry());
}

void SetVisible(Control* control, bool visible) {
  qt::ControlStateOf(control)->widget->setVisible(visible);
}

bool IsVisible(const Control* control) {
  // The control's own setting, whether or not its window is on screen yet.
  return !qt::ControlStateOf(control)->widget->isHidden();
}

void SetFocus(Control* control) {
  qt::ControlStateOf(control)->widget->setFocus(Qt::OtherFocusReason);
}

void SetTabOrder(Control* first, Control* second) {
  QWidget::setTabOrder(qt::ControlStateOf(first)->widget, qt::ControlStateOf(second)->widget);
}

void ReadLast(Control* control) {
  // Qt lists a widget's children, to screen readers too, in their stacking order.
  qt::ControlStateOf(control)->widget->raise();
}

void SetAccessibleName(Control* control, std::u16string_view name) {
  qt::ControlState* state = qt::ControlStateOf(control);
  state->accessibleNameSet = true;
  state->accessibleName = qt::ToQString(name);
  state->ApplyAccessibleName();
}

}  // namespace win
