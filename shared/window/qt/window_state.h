#pragma once
// What a Window holds, and the top-level widget that draws it. Internal to the Qt
// implementation.

#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "window/controls.h"
#include "window/window.h"

namespace win {

namespace qt {
struct ControlState;
class WindowWidget;
}  // namespace qt

struct Menu {
  Window* window = nullptr;
  QMenu* menu = nullptr;
};

struct MenuItem {
  QAction* action = nullptr;
  std::function<void()> onClick;
};

struct Window {
  App* app = nullptr;
  WindowOptions options;
  // The top-level widget owns this record; both go together, after the window is destroyed.
  qt::WindowWidget* widget = nullptr;
  // Controls sit here, at their twips positions; the menu bar sits above it.
  QWidget* client = nullptr;
  QMenuBar* menuBar = nullptr;
  std::vector<std::unique_ptr<qt::ControlState>> controls;
  std::vector<std::unique_ptr<Menu>> menus;
  std::vector<std::unique_ptr<MenuItem>> menuItems;
  std::vector<std::function<void()>> onDestroyed;
  std::function<bool()> onCloseRequest;
  bool destroyed = false;

  Window();
  ~Window();
};

namespace qt {

class WindowWidget final : public QWidget {
 public:
  explicit WindowWidget(std::unique_ptr<Window> window);
  ~WindowWidget() override;

  Window* record() const { return window_.get(); }
  // Places the menu bar and the client area and sizes the frame to the client area.
  void Arrange();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void PlaceChildren(const QSize& outer);

  std::unique_ptr<Window> window_;
};

// Runs the destroy handlers and schedules the widgets' deletion (a no-op when already
// destroyed). The close box and CloseWindow both end here.
void Destroy(Window* window);

// Deletes the window and its widgets at once, running no handlers; for shutting the App down.
void DeleteWithoutHandlers(Window* window);

int MenuBarHeight(const Window* window);

}  // namespace qt
}  // namespace win
