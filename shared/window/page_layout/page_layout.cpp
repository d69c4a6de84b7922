#include "page_layout.h"

#include <algorithm>

namespace win::printing {
namespace {

// Enough for any line a page can hold; measuring only this much keeps a line of megabytes from
// being measured again for every line it wraps into.
constexpr std::size_t kMeasuredUnits = 8192;

bool IsBreakingSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where the next printed line of rest ends: everything that fits, else the last word that fits
// with the spaces after it, else as much of an overlong word as fits (at least one character).
std::size_t WrappedLength(std::u16string_view rest, double points, long width,
                          const TextMeasure& measure) {
  const std::u16string_view measured = rest.substr(0, kMeasuredUnits);
  std::size_t fits = std::min(measure.fit(measured, points, width), measured.size());
  if (fits == rest.size()) return fits;
  // Spaces where the line ends hang past the edge rather than start the next line.
  std::size_t end = fits;
  while (end < rest.size() && IsBreakingSpace(rest[end])) ++end;
  if (end > fits || (fits > 0 && IsBreakingSpace(rest[fits - 1]))) return end;
  std::size_t wordStart = fits;
  while (wordStart > 0 && !IsBreakingSpace(rest[wordStart - 1])) --wordStart;
  if (wordStart > 0) return wordStart;
  // A word wider than the page: cut it, but never between the halves of a surrogate pair.
  if (fits > 0 && IsHighSurrogate(rest[fits - 1]) && IsLowSurrogate(rest[fits])) --fits;
  if (fits == 0)
    fits = (rest.size() > 1 && IsHighSurrogate(rest[0]) && IsLowSurrogate(rest[1])) ? 2 : 1;
  return fits;
}

// Calls emit(start, length) for each line of text: CR LF, LF and CR all end one.
template <class Emit>
void ForEachTextLine(std::u16string_view text, Emit emit) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    emit(start, i - start);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  emit(start, text.size() - start);
}

}  // namespace

std::vector<Page> LayOutPages(const std::vector<PrintItem>& items, long pageWidth, long pageHeight,
                              const TextMeasure& measure) {
  std::vector<Page> pages;
  if (items.empty()) return pages;
  pages.emplace_back();
  long y = 0;
  for (std::size_t index = 0; index < items.size(); ++index) {
    const PrintItem& item = items[index];
    const long height = measure.lineHeight(item.points);
    const auto place = [&](std::size_t start, std::size_t length) {
      if (y > 0 && y + height > pageHeight) {
        pages.emplace_back();
        y = 0;
      }
      pages.back().push_back({index, start, length, y});
      y += height;
    };
    const std::u16string_view text = item.text;
    ForEachTextLine(text, [&](std::size_t start, std::size_t length) {
      // An empty line is still a line.
      if (length == 0) return place(start, 0);
      const std::size_t end = start + length;
      while (start < end) {
        const std::size_t part =
            WrappedLength(text.substr(start, end - start), item.points, pageWidth, measure);
        place(start, part);
        start += part;
      }
    });
  }
  return pages;
}

std::u16string_view LineText(const std::vector<PrintItem>& items, const PlacedLine& line) {
  return std::u16string_view(items[line.item].text).substr(line.start, line.length);
}

}  // namespace win::printing
