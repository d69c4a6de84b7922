#include <QCloseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "app_state.h"
#include "back_color.h"
#include "control_state.h"
#include "fonts.h"
#include "frame_extents.h"
#include "icons.h"
#include "twips.h"
#include "window_state.h"

namespace win {

Window::Window() = default;
Window::~Window() = default;

namespace qt {

WindowWidget::WindowWidget(std::unique_ptr<Window> window) : window_(std::move(window)) {
  window_->widget = this;
  window_->client = new QWidget(this);
  window_->client->setFont(DefaultWindowFont());
}

WindowWidget::~WindowWidget() {
  // The widgets go first: their signals are bound to handlers held by the record.
  for (QObject* child : children()) {
    if (child->isWidgetType()) delete child;
  }
}

int MenuBarHeight(const Window* window) {
  if (!window->menuBar) return 0;
  const int width = window->widget->width();
  const int forWidth = window->menuBar->heightForWidth(width);
  return forWidth > 0 ? forWidth : window->menuBar->sizeHint().height();
}

void WindowWidget::Arrange() {
  const int bar = MenuBarHeight(window_.get());
  const QSize client = ToPixels(window_->options.client);
  const QSize outer(client.width(), client.height() + bar);
  if (window_->options.border == Border::FixedSingle) {
    setFixedSize(outer);
  } else {
    resize(outer);
  }
  // A hidden widget gets its resize event only when shown; the client area must have its
  // size before that, for the load code and for tests.
  PlaceChildren(outer);
}

void WindowWidget::PlaceChildren(const QSize& outer) {
  const int bar = MenuBarHeight(window_.get());
  if (window_->menuBar) window_->menuBar->setGeometry(0, 0, outer.width(), bar);
  window_->client->setGeometry(0, bar, outer.width(), outer.height() - bar);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceChildren(event->size());
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  WindowPainted(*window_->app);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  if (window_->onCloseRequest && !window_->destroyed && !window_->onCloseRequest()) {
    event->ignore();
    return;
  }
  event->accept();
  Destroy(window_.get());
}

void Destroy(Window* window) {
  if (!window || window->destroyed) return;
  window->destroyed = true;
  App& app = *window->app;
  std::erase(app.windows, window);
  window->widget->hide();
  auto handlers = std::move(window->onDestroyed);
  window->onDestroyed.clear();
  for (auto& handler : handlers) {
    if (handler) handler();
  }
  // The caller may be a handler of this very window: the widgets and the record, which holds
  // the handlers, go once the current event is finished.
  window->widget->deleteLater();
  ScheduleLastWindowCheck(app);
}

void DeleteWithoutHandlers(Window* window) {
  window->onDestroyed.clear();
  window->destroyed = true;
  std::erase(window->app->windows, window);
  delete window->widget;
}

}  // namespace qt

Window* AddWindow(App& app, const WindowOptions& options) {
  auto record = std::make_unique<Window>();
  Window* window = record.get();
  window->app = &app;
  window->options = options;
  auto* widget = new qt::WindowWidget(std::move(record));
  widget->setWindowTitle(QString::fromStdU16String(options.caption));
  qt::SetBackColor(widget, options.backColor);
  if (options.border == Border::FixedSingle) {
    widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
  }
  // Without a name of its own the window takes the App's icon, which comes after the first
  // paint.
  if (!options.icon.empty()) widget->setWindowIcon(qt::LookupIcon(options.icon));
  widget->Arrange();
  app.windows.push_back(window);
  // Placed now rather than at first show, so that a load that places the window itself has
  // the last word. The sizes are the ones the load sees through ScreenSize and OuterRect.
  if (options.startPosition == StartPosition::CenterScreen) {
    const TwipsSize screen = ScreenSize(app);
    const TwipsRect outer = OuterRect(window);
    MoveWindow(window, (screen.width - outer.width) / 2, (screen.height - outer.height) / 2);
  }
  return window;
}

void ShowWindow(Window* window) {
  if (!window || window->destroyed) return;
  QWidget* widget = window->widget;
  if (widget->isMinimized()) {
    widget->showNormal();
  } else {
    widget->show();
  }
  widget->raise();
  widget->activateWindow();
}

void CloseWindow(Window* window) { qt::Destroy(window); }

void OnDestroyed(Window* window, std::function<void()> handler) {
  if (!window || window->destroyed) return;
  window->onDestroyed.push_back(std::move(handler));
}

void OnCloseRequest(Window* window, std::function<bool()> handler) {
  if (!window || window->destroyed) return;
  window->onCloseRequest = std::move(handler);
}

void SetCaption(Window* window, std::u16string_view caption) {
  window->widget->setWindowTitle(qt::ToQString(caption));
}

std::u16string Caption(const Window* window) {
  return window->widget->windowTitle().toStdU16String();
}

void MoveWindow(Window* window, Twips left, Twips top) {
  QWidget* widget = window->widget;
  const QPoint outer = qt::ToPixels(left, top);
  const std::optional<qt::FrameMargins> frame = qt::FrameOf(widget);
  if (frame && !frame->knownToToolkit) {
    // The toolkit has not seen this frame yet and would put the client area at the frame's
    // corner, a title bar too low; the client area goes inside the announced frame instead.
    widget->setGeometry(
        QRect(outer + QPoint(frame->margins.left(), frame->margins.top()), widget->size()));
  } else {
    widget->move(outer);
  }
}

TwipsRect OuterRect(const Window* window) {
  QWidget* widget = window->widget;
  const std::optional<qt::FrameMargins> frame = qt::FrameOf(widget);
  return qt::ToTwips(frame ? widget->geometry().marginsAdded(frame->margins)
                           : widget->frameGeometry());
}

TwipsSize ClientSize(const Window* window) { return qt::ToTwips(window->client->size()); }

bool IsWindowVisible(const Window* window) {
  return window && !window->destroyed && window->widget->isVisible();
}

}  // namespace win
