#include <QPalette>
#include <QPushButton>

#include "control_state.h"
#include "fonts.h"
#include "mnemonic.h"
#include "twips.h"

namespace win::qt {

namespace {

struct ButtonState final : Button, ControlState {
  QPushButton* button = nullptr;
  std::function<void()> onClick;
};

ButtonState* ButtonOf(Button* button) { return static_cast<ButtonState*>(button); }
const ButtonState* ButtonOf(const Button* button) {
  return static_cast<const ButtonState*>(button);
}

}  // namespace

}  // namespace win::qt

namespace win {

Button* AddButton(Window* window, const ButtonSpec& desc) {
  auto state = std::make_unique<qt::ButtonState>();
  auto* button = new QPushButton(window->client);
  state->button = button;
  state->widget = button;
  button->setGeometry(qt::ToPixels(desc.rect));
  button->setAutoDefault(false);
  if (desc.backColor) {
    // The graphical style: the face takes the given colour.
    QPalette palette = button->palette();
    const QColor colour(desc.backColor->red, desc.backColor->green, desc.backColor->blue);
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
  }
  qt::ApplyFont(button, desc.font);
  QObject::connect(button, &QPushButton::clicked, button, [raw = state.get()] {
    auto handler = raw->onClick;  // a copy: the handler may close the window
    if (handler) handler();
  });
  button->setVisible(desc.visible);
  Button* handle = qt::Adopt(window, std::move(state));
  SetCaption(handle, desc.caption);
  return handle;
}

void SetCaption(Button* button, std::u16string_view caption) {
  qt::ButtonState* state = qt::ButtonOf(button);
  const QString text = qt::ToQString(caption);
  // QPushButton already reads "&" as the access-key marker.
  state->button->setText(text);
  if (!state->accessibleNameSet) state->button->setAccessibleName(qt::StripMnemonic(text));
}

std::u16string Caption(const Button* button) {
  return qt::ButtonOf(button)->button->text().toStdU16String();
}

void OnClick(Button* button, std::function<void()> handler) {
  qt::ButtonOf(button)->onClick = std::move(handler);
}

}  // namespace win
