#pragma once
// For tests only: the real widgets behind the window layer's handles, so a test can click,
// type and measure exactly what the user would. Programs never include this.

#include <QAction>
#include <QMenuBar>
#include <QString>
#include <QWidget>
#include <optional>

#include "window/controls.h"
#include "window/window.h"

namespace win::test {

// The control's own widget (QLabel, QLineEdit, text_view::TextView, QPushButton, QComboBox...).
QWidget* WidgetOf(const Control* control);
// The top-level widget: the frame's contents, menu bar included.
QWidget* WidgetOf(const Window* window);
// The client area, in which the controls sit at their twips positions.
QWidget* ClientAreaOf(const Window* window);
// Null until the window has a menu.
QMenuBar* MenuBarOf(const Window* window);
QAction* ActionOf(const MenuItem* item);

struct BalloonView {
  QString title;
  QString text;
  // The balloon icon whose standard icon it shows (win::kBalloonIconNone: none); -1 for any other.
  int icon = 0;
  QWidget* widget = nullptr;
};

// The balloon tip on screen now, if any.
std::optional<BalloonView> VisibleBalloon();

// How often InitCommonControls ran in this process.
int InitCommonControlsCallCount();

}  // namespace win::test
