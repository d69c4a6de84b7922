#include "test_access.h"

#include <QLabel>

#include "balloon_tip.h"
#include "control_state.h"
#include "window_state.h"

namespace win::test {

QWidget* WidgetOf(const Control* control) { return qt::StateOf(control)->widget; }

QWidget* WidgetOf(const Window* window) { return window->widget; }

QWidget* ClientAreaOf(const Window* window) { return window->client; }

QMenuBar* MenuBarOf(const Window* window) { return window->menuBar; }

QAction* ActionOf(const MenuItem* item) { return item->action; }

std::optional<BalloonView> VisibleBalloon() {
  QWidget* balloon = qt::VisibleBalloonWidget();
  if (!balloon) return std::nullopt;
  BalloonView view;
  view.widget = balloon;
  view.icon = balloon->property("ttiIcon").toInt();
  if (auto* title = balloon->findChild<QLabel*>("balloonTitle")) view.title = title->text();
  if (auto* text = balloon->findChild<QLabel*>("balloonText")) view.text = text->text();
  return view;
}

}  // namespace win::test
