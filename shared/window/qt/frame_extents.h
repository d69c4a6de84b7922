#pragma once
// The frame a window manager puts around a top-level window, known before the window is shown,
// so that a hidden window can be placed by its outer size.

#include <QMargins>
#include <optional>

class QWidget;

namespace win::qt {

struct FrameMargins {
  QMargins margins;  // left, top, right, bottom, in device-independent pixels
  // True when the toolkit itself knows the frame (the window is on screen in its frame) and
  // positions the frame on a move; false when only the window manager's answer gave it.
  bool knownToToolkit = false;
};

// What the toolkit reports for a window on screen; for a hidden one on X11, the frame the window
// manager says it will add (asked with _NET_REQUEST_FRAME_EXTENTS). Nothing where neither is
// known: no window manager, or a window system that does not tell.
std::optional<FrameMargins> FrameOf(QWidget* topLevel);

}  // namespace win::qt
