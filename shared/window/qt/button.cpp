#include <qdrawutil.h>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <optional>

#include "back_color.h"
#include "control_state.h"
#include "fonts.h"
#include "mnemonic.h"
#include "twips.h"

namespace win::qt {

namespace {

// The graphical style: the face is the back colour, flat, inside the platform's raised edge,
// where the toolkit's style would shade it into a gradient of its own.
class ButtonWidget final : public QPushButton {
 public:
  ButtonWidget(std::optional<QColor> face, QWidget* parent) : QPushButton(parent), face_(face) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!face_) {
      QPushButton::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QBrush face(*face_);
    qDrawWinButton(&painter, rect(), palette(), isDown() || isChecked(), &face);
    option.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown()) option.rect.translate(1, 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect().adjusted(3, 3, -3, -3);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }

 private:
  std::optional<QColor> face_;
};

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

Button* AddButton(Window* window, const ButtonOptions& options) {
  auto state = std::make_unique<qt::ButtonState>();
  std::optional<QColor> face;
  if (options.backColor) face = qt::ToQColor(*options.backColor);
  auto* button = new qt::ButtonWidget(face, window->client);
  state->button = button;
  state->widget = button;
  button->setGeometry(qt::ToPixels(options.rect));
  button->setAutoDefault(false);
  if (options.backColor) {
    // Whatever else draws with the button's colours (its corners, a style that ignores the
    // face above) draws in the back colour too.
    qt::SetBackColor(button, *options.backColor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, *face);
    button->setPalette(palette);
  }
  qt::ApplyFont(button, options.font);
  QObject::connect(button, &QPushButton::clicked, button, [raw = state.get()] {
    auto handler = raw->onClick;  // a copy: the handler may close the window
    if (handler) handler();
  });
  button->setVisible(options.visible);
  Button* handle = qt::AttachToWindow(window, std::move(state));
  SetCaption(handle, options.caption);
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
