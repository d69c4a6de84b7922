#pragma once
// The system clipboard in its plain-text form. A seam of three calls so tests and commands can
// use a fake; the real one is SystemClipboard.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "window/app.h"

namespace win {

// Every call throws PlatformError (521, "Can't open Clipboard") when the clipboard cannot be
// used.
struct Clipboard {
  std::function<void()> clear;
  std::function<void(std::u16string_view)> setText;
  // nullopt when the clipboard holds no text; an empty text set earlier reads back empty.
  std::function<std::optional<std::u16string>()> getText;
};

Clipboard SystemClipboard(App& app);

}  // namespace win
