#include "window/window_messages.h"

#include "balloon_tip.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>

#include "control_state.h"
#include "text_box.h"

namespace win {

namespace qt {

namespace {

constexpr int TailHeight = 10;
constexpr int TailWidth = 14;
constexpr int Radius = 6;
constexpr int LifetimeMs = 10'000;

// A speech bubble whose tail points up at the text box; gone on the next key press or mouse
// click anywhere in the program, or after a while.
class BalloonTip final : public QWidget {
 public:
  BalloonTip(QWidget* box, const QString& title, const QString& text, std::int32_t icon)
      : QWidget(box, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(kBalloonObjectName);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8 + TailHeight, 10, 8);
    layout->setHorizontalSpacing(8);
    const QIcon image = IconFor(icon);
    if (!image.isNull()) {
      auto* picture = new QLabel(this);
      picture->setObjectName("balloonIcon");
      picture->setPixmap(image.pixmap(16, 16));
      picture->setAccessibleName(IconName(icon));
      layout->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName("balloonTitle");
    titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel, 0, 1);
    auto* textLabel = new QLabel(text, this);
    textLabel->setObjectName("balloonText");
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setMaximumWidth(300);
    layout->addWidget(textLabel, 1, 1);

    QTimer::singleShot(LifetimeMs, this, &QWidget::close);
    QCoreApplication::instance()->installEventFilter(this);
  }

  // Places the tail's tip at point (global coordinates).
  void PointAt(QPoint point) {
    adjustSize();
    QPoint topLeft(point.x() - 2 * TailWidth, point.y());
    // Kept on the screen: a text box at the screen's left edge would otherwise cut the icon off.
    if (const QScreen* screen = QGuiApplication::screenAt(point)) {
      const QRect area = screen->availableGeometry();
      topLeft.setX(
          std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(topLeft);
  }

  QString Title() const { return findChild<QLabel*>("balloonTitle")->text(); }
  QString Text() const { return findChild<QLabel*>("balloonText")->text(); }

  static QString IconName(std::int32_t icon) {
    switch (icon) {
      case win::kBalloonIconInfo:
        return QStringLiteral("Information");
      case win::kBalloonIconWarning:
        return QStringLiteral("Warning");
      case win::kBalloonIconError:
        return QStringLiteral("Error");
      default:
        return {};
    }
  }

  static QIcon IconFor(std::int32_t icon) {
    QStyle* style = QApplication::style();
    switch (icon) {
      case win::kBalloonIconInfo:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
      case win::kBalloonIconWarning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
      case win::kBalloonIconError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
      default:
        return {};
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::NonClientAreaMouseButtonPress:
        close();
        break;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }

  QPainterPath Outline() const {
    const QRectF body = QRectF(rect()).adjusted(0.5, TailHeight + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, Radius, Radius);
    QPainterPath tail;
    const qreal tip = 2 * TailWidth;
    tail.moveTo(tip, 0.5);
    tail.lineTo(tip - TailWidth / 2.0, body.top() + 1);
    tail.lineTo(tip + TailWidth / 2.0, body.top() + 1);
    tail.closeSubpath();
    return path.united(tail);
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The bubble's shape is a mask rather than a translucent background: without a
    // compositing manager (a plain X server) translucency shows as a black rectangle around it.
    // Grown by a pixel so the outline drawn on the shape's edge is not cut away.
    QPainterPathStroker stroker;
    stroker.setWidth(2);
    const QPainterPath outline = Outline();
    setMask(QRegion(outline.united(stroker.createStroke(outline)).toFillPolygon().toPolygon()));
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = Outline();
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(path);
  }
};

// Otherwise a nameless top-level panel. A notification, not a tool tip: the program shows it
// unasked, and readers speak a notification as it appears where they speak a tool tip only
// when the user asked for tool tips. Its title is the name and its text the description.
class BalloonAccessible final : public QAccessibleWidget {
 public:
  explicit BalloonAccessible(BalloonTip* balloon)
      : QAccessibleWidget(balloon, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    const auto* balloon = static_cast<const BalloonTip*>(widget());
    if (t == QAccessible::Name) return balloon->Title();
    if (t == QAccessible::Description) return balloon->Text();
    return QAccessibleWidget::text(t);
  }
};

QWidget* LiveWidget(HWND handle) {
  auto* widget = reinterpret_cast<QWidget*>(handle);
  if (!widget || !QApplication::allWidgets().contains(widget)) return nullptr;
  return widget;
}

QString FromUtf16(const char16_t* text) {
  if (!text) return {};
  return ToQString(text);
}

LRESULT ShowBalloonTip(QWidget* box, LPARAM lParam) {
  const std::optional<QPoint> anchor = CaretAnchor(box);
  if (!anchor) return 0;
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
  if (!tip) return 0;
  if (tip->cbStruct != EDITBALLOONTIP_SIZE32 && tip->cbStruct != sizeof(EDITBALLOONTIP)) return 0;
  // One balloon per box: a new one replaces the old.
  for (QWidget* old : box->findChildren<QWidget*>(kBalloonObjectName, Qt::FindDirectChildrenOnly)) {
    old->close();
  }
  auto* balloon =
      new BalloonTip(box, FromUtf16(tip->pszTitle), FromUtf16(tip->pszText), tip->ttiIcon);
  balloon->PointAt(box->mapToGlobal(*anchor));
  balloon->show();
  // Qt tells screen readers of no tool-tip window's showing, only of its children's; the
  // balloon itself must appear, or readers present its labels without it.
  QAccessibleEvent shown(balloon, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  return 1;
}

}  // namespace

QAccessibleInterface* AccessibleBalloon(QObject* object) {
  auto* balloon = dynamic_cast<BalloonTip*>(object);
  return balloon ? new BalloonAccessible(balloon) : nullptr;
}

QWidget* VisibleBalloonWidget() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == kBalloonObjectName && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace qt

HWND WindowHandle(Control* control) {
  return control ? reinterpret_cast<HWND>(qt::ControlStateOf(control)->widget) : nullptr;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  QWidget* widget = qt::LiveWidget(window);
  if (!widget) return 0;
  switch (message) {
    case win::kShowBalloonTip:
      return qt::ShowBalloonTip(widget, lParam);
    default:
      return 0;
  }
}

}  // namespace win
