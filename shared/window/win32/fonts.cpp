/*
 * Makes GDI fonts from a family, point size and boldness at a given DPI. Each combination is
 * created once and its handle kept until the cache is destroyed. Resolve fills an empty family or
 * a non-positive size with the defaults before the lookup, so a font left at the defaults and one
 * naming them explicitly share one handle.
 */
#include "fonts.h"

#include <algorithm>
#include <cmath>

#include "window_text.h"

namespace win::win32 {

Font Resolve(const Font& font) {
  Font resolved = font;
  if (resolved.family.empty()) resolved.family = kDefaultFamily;
  if (resolved.points <= 0) resolved.points = kDefaultPoints;
  return resolved;
}

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT FontCache::Get(const Font& wanted, int dpi) {
  const Font font = Resolve(wanted);
  const auto key = std::make_tuple(font.family, font.points, font.bold, dpi);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  // The height set below works out, at 96 DPI and 8.25 points, to -lround(8.25 * 96 / 72) =
  // -lround(11.0) = -11 pixels.
  LOGFONTW description{};
  // Negative: the character height (the em), which is what a point size measures.
  description.lfHeight = -static_cast<LONG>(std::lround(font.points * dpi / 72.0));
  description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // The family names are ASCII.
  std::wstring family(font.family.begin(), font.family.end());
  // Cut to LF_FACESIZE - 1 so that the zeroed struct keeps its terminating null; copy writes no
  // terminator of its own.
  family.resize(std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
  family.copy(description.lfFaceName, family.size());
  HFONT handle = ::CreateFontIndirectW(&description);
  if (!handle) handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts_.emplace(key, handle);
  return handle;
}

void ApplyFont(::HWND control, HFONT font) {
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace win::win32
