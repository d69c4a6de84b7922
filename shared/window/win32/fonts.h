#pragma once
// Fonts as the windows name them, made once per App at the screen's DPI and shared by every
// control that names the same one.

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "window/font.h"

namespace win::win32 {

// The window's default, which a control with an empty family or a zero size takes its family
// or size from.
inline constexpr double kDefaultPoints = 8.25;
inline constexpr char kDefaultFamily[] = "MS Sans Serif";

// The family and size a control actually gets.
Font Resolve(const Font& font);

class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // Owned by the cache: valid until the App ends.
  HFONT Get(const Font& font, int dpi);

 private:
  std::map<std::tuple<std::string, double, bool, int>, HFONT> fonts_;
};

// Gives the control its font (and redraws it).
void ApplyFont(::HWND control, HFONT font);

}  // namespace win::win32
