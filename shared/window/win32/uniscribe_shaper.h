#pragma once
// The Win32 view's face of the text view core's one question, the layout of a line: Uniscribe
// lays it out with the view's font (and fallbacks), measuring on a memory device context. It
// also measures what the view draws itself: the placeholders' boxes, the line height and tabs.
// Internal.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "line_layout.h"
#include "text_view/line_layout.h"

namespace win::win32 {

class UniscribeShaper final : public text_view::LineShaper {
 public:
  UniscribeShaper();
  ~UniscribeShaper() override;
  UniscribeShaper(const UniscribeShaper&) = delete;
  UniscribeShaper& operator=(const UniscribeShaper&) = delete;

  // Every layout made before is out of date after this.
  void SetFont(HFONT font);
  HFONT Font() const { return font_; }
  HFONT LabelFont() const { return smallFont_; }
  int LineHeight() const { return lineHeight_; }
  int AverageWidth() const { return averageWidth_; }
  int SpaceWidth() const { return spaceWidth_; }
  int PlaceholderWidth(char32_t c);

  std::unique_ptr<text_view::LineLayout> Lay(std::u16string_view text, text_view::Direction base,
                                             const text_view::PreEditPlace* preEdit) override;
  text_view::Direction BaseDirection(std::u16string_view lineStart) override;
  bool IsClusterBoundary(std::u16string_view around, std::size_t at) override;
  double AverageAdvance() override { return averageWidth_; }

 private:
  HDC measure_ = nullptr;
  HFONT font_ = nullptr;
  HFONT smallFont_ = nullptr;  // ours: the placeholders' labels
  ShapingFonts fonts_;
  int lineHeight_ = 16;
  int averageWidth_ = 6;
  int spaceWidth_ = 4;
  int tabStop_ = 48;
  std::unordered_map<char32_t, int> placeholderWidths_;
};

}  // namespace win::win32
