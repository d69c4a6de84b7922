#pragma once
// A window's or control's back colour, set the one way every kind of widget sets it.

#include <QColor>
#include <QWidget>

#include "window/color.h"
#include "window/geometry.h"

namespace win::qt {

QColor ToQColor(const Color& color);

// The widget fills its whole background in color before it draws anything of its own.
void SetBackColor(QWidget* widget, const Color& color);

}  // namespace win::qt
