/*
 * Hands tests the toolkit widgets and actions behind the window layer's handles, and reads the
 * balloon tip now on screen back from its child labels. The balloon's icon kind is found by
 * comparing the picture it shows with the current style's standard information, warning and error
 * icons.
 */
#include "test_access.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>

#include "balloon_tip.h"
#include "common_controls.h"
#include "control_state.h"
#include "window/window_messages.h"
#include "window_state.h"

namespace win::test {

QWidget* WidgetOf(const Control* control) { return qt::ControlStateOf(control)->widget; }

QWidget* WidgetOf(const Window* window) { return window->widget; }

QWidget* ClientAreaOf(const Window* window) { return window->client; }

QMenuBar* MenuBarOf(const Window* window) { return window->menuBar; }

QAction* ActionOf(const MenuItem* item) { return item->action; }

namespace {

// Read from what the user sees: the picture, matched against the style's standard icons.
int BalloonIconKind(const QWidget* balloon) {
  // A balloon without a label named balloonIcon counts as showing no icon.
  const auto* picture = balloon->findChild<QLabel*>("balloonIcon");
  if (!picture) return win::kBalloonIconNone;
  const QImage shown = picture->pixmap().toImage();
  const struct {
    std::int32_t kind;
    QStyle::StandardPixmap pixmap;
  } standard[] = {
      {win::kBalloonIconInfo, QStyle::SP_MessageBoxInformation},
      {win::kBalloonIconWarning, QStyle::SP_MessageBoxWarning},
      {win::kBalloonIconError, QStyle::SP_MessageBoxCritical},
  };
  // Stays -1 when no standard icon matches the shown picture.
  int found = -1;
  for (const auto& icon : standard) {
    // Each standard icon is rendered at 16 by 16, so a picture shown at another size matches none
    // and yields -1.
    const QImage image = QApplication::style()->standardIcon(icon.pixmap).pixmap(16, 16).toImage();
    if (image != shown) continue;
    if (found != -1) return -1;  // the style draws two kinds alike: no telling them apart
    found = icon.kind;
  }
  return found;
}

}  // namespace

int InitCommonControlsCallCount() { return qt::InitCommonControlsCalls(); }

std::optional<BalloonView> VisibleBalloon() {
  QWidget* balloon = qt::VisibleBalloonWidget();
  if (!balloon) return std::nullopt;
  BalloonView view;
  view.widget = balloon;
  view.icon = BalloonIconKind(balloon);
  // Title and text stay empty when their labels are absent.
  if (auto* title = balloon->findChild<QLabel*>("balloonTitle")) view.title = title->text();
  if (auto* text = balloon->findChild<QLabel*>("balloonText")) view.text = text->text();
  return view;
}

}  // namespace win::test
