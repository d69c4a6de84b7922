/*
 * A private memory DC holding the current font serves every measurement: line height, average
 * width, tab stop, space width, and the width of each placeholder's label in a smaller font.
 * SetFont recomputes all of these and clears the placeholder widths, which are otherwise cached
 * per character. Lay then builds a UniscribeLine for each line from the fonts, the DC and these
 * measures.
 */
#include "uniscribe_shaper.h"

#include <algorithm>

#include "text_view/placeholders.h"

namespace win::win32 {

namespace {

// Added to each label's width. PaintPlaceholders insets the frame one pixel on each side, so this
// leaves room between the label and its frame.
constexpr int kPlaceholderPadding = 4;

}  // namespace

UniscribeShaper::UniscribeShaper() : measure_(::CreateCompatibleDC(nullptr)) {
  // Starting with the stock GUI font makes every measure valid before any caller sets a font.
  SetFont(nullptr);
}

UniscribeShaper::~UniscribeShaper() {
  if (measure_) ::DeleteDC(measure_);
  if (smallFont_) ::DeleteObject(smallFont_);
}

void UniscribeShaper::SetFont(HFONT font) {
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  font_ = font;
  fonts_.SetPrimary(font);
  ::SelectObject(measure_, font_);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(measure_, &metrics);
  // Line height and average width are kept at least 1 so later divisions and tab stops stay
  // positive.
  lineHeight_ = std::max<int>(1, metrics.tmHeight);
  averageWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
  // The edit control's default: a stop every 32 dialog units, which are 8 average characters.
  tabStop_ = 8 * averageWidth_;
  SIZE space{};
  // If the space cannot be measured, its width falls back to the average character width.
  spaceWidth_ = ::GetTextExtentPoint32W(measure_, L" ", 1, &space) ? std::max<int>(1, space.cx)
                                                                     : averageWidth_;
  LOGFONTW small{};
  ::GetObjectW(font_, sizeof small, &small);
  // Scaling to 7/10 keeps the height's sign. -16 becomes -11, because integer division truncates
  // toward zero. A height of 0 or ±1 becomes 0, and is then replaced by 70% of the line height as
  // a character height: for a 13-pixel line that is -9.
  small.lfHeight = small.lfHeight * 7 / 10;
  if (small.lfHeight == 0) small.lfHeight = -std::max(1, lineHeight_ * 7 / 10);
  small.lfWidth = 0;
  small.lfWeight = FW_NORMAL;
  // The shaper deletes only the label font it made itself; font_ is never deleted here.
  if (smallFont_) ::DeleteObject(smallFont_);
  smallFont_ = ::CreateFontIndirectW(&small);
  placeholderWidths_.clear();
}

int UniscribeShaper::PlaceholderWidth(char32_t c) {
  const auto found = placeholderWidths_.find(c);
  if (found != placeholderWidths_.end()) return found->second;
  const std::u16string label = text_view::PlaceholderLabel(c);
  ::SelectObject(measure_, smallFont_);
  SIZE size{};
  ::GetTextExtentPoint32W(measure_, reinterpret_cast<const wchar_t*>(label.c_str()),
                          static_cast<int>(label.size()), &size);
  ::SelectObject(measure_, font_);
  const int width = size.cx + kPlaceholderPadding;
  placeholderWidths_.emplace(c, width);
  return width;
}

std::unique_ptr<text_view::LineLayout> UniscribeShaper::Lay(
    std::u16string_view text, text_view::Direction base, const text_view::PreEditPlace* preEdit) {
  LayoutOptions options;
  options.direction = base;
  options.tabStop = tabStop_;
  // The lambda captures this, so a layout must not ask for placeholder widths after the shaper is
  // gone.
  options.placeholderWidth = [this](char32_t c) { return PlaceholderWidth(c); };
  return std::make_unique<UniscribeLine>(fonts_, measure_, text, options, preEdit);
}

text_view::Direction UniscribeShaper::BaseDirection(std::u16string_view lineStart) {
  return FirstStrongDirection(lineStart);
}

bool UniscribeShaper::IsClusterBoundary(std::u16string_view around, std::size_t at) {
  return !InsideCluster(around, at);
}

}  // namespace win::win32
