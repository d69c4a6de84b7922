#pragma once
// Fonts as the windows name them, mapped onto what the desktop has.

#include <QFont>
#include <QList>
#include <QWidget>

#include "window/font.h"
#include "window/geometry.h"

namespace win::qt {

// Registers stand-ins for the families the windows name and the desktop usually lacks, so
// that text keeps its designed proportions. Once per process; later calls do nothing.
void PrepareFonts();

// The font of a window's client area, which controls with no font of their own use.
QFont DefaultWindowFont();

// The look the toolkit's own multi-line box has on this desktop; our multi-line text view takes
// it too.
QFont MultiLineTextFont();

// The fonts a first window usually draws with, first needed first: the window's own, the
// toolkit's default (the menu bar, and a rich-text label's document before the label's font
// reaches it) and a multi-line text box's.
QList<QFont> FirstWindowFonts();

// Applies the named family, size and weight over the widget's inherited font; an empty
// family or a zero size keeps the inherited one.
void ApplyFont(QWidget* widget, const Font& font);

}  // namespace win::qt
