#include <QLabel>

#include "app_state.h"
#include "back_color.h"
#include "control_state.h"
#include "icons.h"
#include "twips.h"

namespace win {

namespace {

// The platform's standard icon size, in device-independent pixels.
constexpr int IconPixels = 32;

struct PictureBoxState final : PictureBox, qt::ControlState {};

}  // namespace

PictureBox* AddPictureBox(Window* window, const PictureBoxOptions& options) {
  auto state = std::make_unique<PictureBoxState>();
  auto* picture = new QLabel(window->client);
  state->widget = picture;
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture->setFrameStyle(options.border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
  if (options.backColor) qt::SetBackColor(picture, *options.backColor);
  // Without a name: the program's own icon, looked up by the program's name rather than taken
  // from the App, whose icon is only set after the first window is painted.
  const QIcon icon =
      qt::LookupPicture(options.icon.empty() ? window->app->info.internalName : options.icon);
  // The pixmap is asked for at the screen's scale, so it stays sharp on high-DPI screens.
  const QPixmap pixmap = icon.pixmap(QSize(IconPixels, IconPixels), picture->devicePixelRatioF());
  picture->setPixmap(pixmap);
  QRect rect = qt::ToPixels(options.rect);
  if (options.autoSize) {
    const int frame = 2 * picture->frameWidth();
    rect.setSize(QSize(IconPixels + frame, IconPixels + frame));
  }
  picture->setGeometry(rect);
  return qt::AttachToWindow(window, std::move(state));
}

}  // namespace win
