#pragma once
// The balloon tip that EM_SHOWBALLOONTIP shows over a text box. Internal.

#include <QString>
#include <QWidget>

namespace win::qt {

inline constexpr const char* BalloonObjectName = "balloonTip";

// The balloon shown now, if any.
QWidget* VisibleBalloonWidget();

}  // namespace win::qt
