#pragma once
// The balloon tip that win::kShowBalloonTip shows over a text box. Internal.

#include <QAccessibleInterface>
#include <QString>
#include <QWidget>

namespace win::qt {

inline constexpr const char* kBalloonObjectName = "balloonTip";

// The screen reader's view of a balloon; null for any other object.
QAccessibleInterface* AccessibleBalloon(QObject* object);

// The balloon shown now, if any.
QWidget* VisibleBalloonWidget();

}  // namespace win::qt
