#pragma once
// How print items are laid out on pages, whatever draws them: every item starts a new line,
// every line break inside it starts another, lines wider than the page wrap (between words where
// they can, anywhere in a word wider than the page), and a line that no longer fits goes to a
// new page. Widths and heights are in the printer's own units; the printer measures.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win::printing {

struct PrintItem {
  std::u16string text;
  double points = 0;  // font size; 0 keeps the printer's default font
};

// What the layout asks of the printer, in the font of the given size (0: the default font).
struct TextMeasure {
  // How many code units from the start of text fit within width; may cut a surrogate pair.
  std::function<std::size_t(std::u16string_view text, double points, long width)> fit;
  // The distance from one line's top to the next one's, leading included.
  std::function<long(double points)> lineHeight;
};

// One printed line: a stretch of an item's text, at a height from the page's top. Trailing
// spaces where a line wrapped are part of it, as they are on screen.
struct PlacedLine {
  std::size_t item = 0;
  std::size_t start = 0;  // code units into the item's text
  std::size_t length = 0;
  long top = 0;
  friend bool operator==(const PlacedLine&, const PlacedLine&) = default;
};

using Page = std::vector<PlacedLine>;

// No items: no pages. A line taller than a whole page still gets a page of its own.
std::vector<Page> LayOutPages(const std::vector<PrintItem>& items, long pageWidth, long pageHeight,
                              const TextMeasure& measure);

// The text of a placed line.
std::u16string_view LineText(const std::vector<PrintItem>& items, const PlacedLine& line);

}  // namespace win::printing
