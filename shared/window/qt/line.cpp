#include "line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "control_state.h"
#include "twips.h"

namespace win {

namespace {

// Covers the line's bounding box (at least one pixel across) and draws the line inside it.
class LineWidget final : public QWidget {
 public:
  LineWidget(QPoint from, QPoint to, QWidget* parent) : QWidget(parent) {
    const QPoint origin(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
    const int width = std::max(std::abs(to.x() - from.x()), 1);
    const int height = std::max(std::abs(to.y() - from.y()), 1);
    setGeometry(origin.x(), origin.y(), width, height);
    // The far end lies just outside the box, as the line's last pixel is not drawn.
    const auto inside = [&](QPoint p) {
      p -= origin;
      return QPoint(std::min(p.x(), width - 1), std::min(p.y(), height - 1));
    };
    from_ = inside(from);
    to_ = inside(to);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLine(from_, to_);
  }

 private:
  QPoint from_;
  QPoint to_;
};

struct LineState final : Line, qt::ControlState {};

// Without it a line would be an anonymous client area to a screen reader.
QAccessibleInterface* AccessibleLine(const QString&, QObject* object) {
  auto* line = dynamic_cast<LineWidget*>(object);
  return line ? new QAccessibleWidget(line, QAccessible::Separator) : nullptr;
}

}  // namespace

namespace qt {

void InstallLineAccessibility() { QAccessible::installFactory(AccessibleLine); }

}  // namespace qt

Line* AddLine(Window* window, const LineOptions& options) {
  auto state = std::make_unique<LineState>();
  state->widget = new LineWidget(qt::ToPixels(options.x1, options.y1),
                                 qt::ToPixels(options.x2, options.y2), window->client);
  // Named for what it is: a line has no text of its own.
  state->widget->setAccessibleName(QStringLiteral("Line"));
  return qt::AttachToWindow(window, std::move(state));
}

}  // namespace win
