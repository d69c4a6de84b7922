/*
 * Turns a Color into an opaque QColor and makes the widget paint its whole background in it.
 */
#include "back_color.h"

#include <QPalette>

namespace win::qt {

QColor ToQColor(const Color& color) { return QColor(color.red, color.green, color.blue); }

void SetBackColor(QWidget* widget, const Color& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace win::qt
