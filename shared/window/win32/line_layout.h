#pragma once
// One line of the text view, or a stretch of one, laid out by the platform's shaper (Uniscribe,
// usp10.dll, as Windows 2000 and later and Wine have it): itemized into runs of one script and
// one bidi level, shaped and placed with a font that has the run's glyphs, put in visual order.
// Caret stops and word starts come from the shaper's logical attributes; x positions and hit
// tests from the placed glyphs. Characters the view shows as placeholders take a box of the
// view's width each and never reorder the line: they reach the shaper as U+FFFC, an object of
// neutral direction. Internal.

#include <windows.h>

#include <usp10.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::win32 {

// The view's font and the fonts it falls back to for scripts the view's font lacks, with the
// shaper's cache for each. One per view; the layouts made with it hold its fonts by index.
class ShapingFonts {
 public:
  ShapingFonts() = default;
  ~ShapingFonts();
  ShapingFonts(const ShapingFonts&) = delete;
  ShapingFonts& operator=(const ShapingFonts&) = delete;

  // The font every line starts with; forgets the fallbacks made for the one before.
  void SetPrimary(HFONT font);
  HFONT Font(std::size_t index) const { return fonts_[index].font; }
  SCRIPT_CACHE* Cache(std::size_t index) { return &fonts_[index].cache; }
  std::size_t Count() const { return fonts_.size(); }
  // The fallback of that rank, made on first use; none past the last face tried.
  bool Fallback(std::size_t rank, std::size_t& index);
  // The glyphs a font draws for a character it lacks and for nothing at all.
  WORD DefaultGlyph(HDC dc, std::size_t index);
  WORD BlankGlyph(HDC dc, std::size_t index);

 private:
  struct Entry {
    HFONT font = nullptr;
    bool owned = false;
    SCRIPT_CACHE cache = nullptr;
    bool hasProperties = false;
    SCRIPT_FONTPROPERTIES properties{};
  };
  const SCRIPT_FONTPROPERTIES& Properties(HDC dc, std::size_t index);
  void Clear();

  std::vector<Entry> fonts_;
  std::vector<std::size_t> fallbacks_;  // index of each rank made so far
};

enum class BaseDirection { LeftToRight, RightToLeft };
// The paragraph direction of a line: its first strong character's, left to right when it has
// none.
BaseDirection FirstStrongDirection(std::u16string_view text);

// Which edge of a character the caret stands at: before the character at an offset (Leading)
// or after the one before it (Trailing). They differ where two runs of opposite direction meet.
enum class Edge { Leading, Trailing };

struct LayoutOptions {
  BaseDirection direction = BaseDirection::LeftToRight;
  int tabStop = 48;
  // Code units of the placeholder that starts at text[at] (0: none, 1, or 2 for a pair).
  std::function<std::size_t(std::u16string_view text, std::size_t at)> placeholderLength;
  std::function<int(char32_t)> placeholderWidth;
};

class LineLayout {
 public:
  // A run of one direction, in visual order from the left.
  struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    int x = 0;
    int width = 0;
    bool rightToLeft = false;
  };
  struct Placeholder {
    std::size_t offset = 0;
    std::size_t length = 0;
    char32_t character = 0;
    int x = 0;
    int width = 0;
  };

  // `dc` is any device context of the screen's; the layout selects its fonts into it while it
  // shapes.
  LineLayout(ShapingFonts& fonts, HDC dc, std::u16string_view text, const LayoutOptions& options);

  std::size_t Length() const { return length_; }
  int Width() const { return width_; }
  BaseDirection Direction() const { return direction_; }
  const std::vector<Run>& Runs() const { return visual_; }
  const std::vector<Placeholder>& Placeholders() const { return placeholders_; }

  int X(std::size_t offset, Edge edge = Edge::Leading) const;
  // The caret's x at an offset: the leading edge of the character there, the trailing edge of
  // the last at the end.
  int CaretX(std::size_t offset) const;
  // The caret stop nearest to an x, within the line.
  std::size_t OffsetAt(int x) const;
  bool IsStop(std::size_t offset) const;
  bool IsWordStart(std::size_t offset) const;
  // The next and previous caret stops, logically; the line's ends stop there.
  std::size_t NextStop(std::size_t offset) const;
  std::size_t PreviousStop(std::size_t offset) const;
  // The x ranges, left to right, that the characters from..to cover.
  std::vector<std::pair<int, int>> Spans(std::size_t from, std::size_t to) const;

  // Draws the glyphs at (x, y), the line's left and top; placeholders are the caller's to draw.
  void Draw(HDC dc, int x, int y) const;

 private:
  struct Item {
    std::size_t start = 0;
    std::size_t length = 0;
    SCRIPT_ANALYSIS analysis{};
    std::size_t font = 0;
    std::vector<WORD> glyphs;
    std::vector<WORD> clusters;
    std::vector<SCRIPT_VISATTR> attributes;
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    int x = 0;
    int width = 0;
  };
  void Shape(HDC dc, const std::u16string& shaped, Item& item);
  bool ShapeWith(HDC dc, const std::u16string& shaped, Item& item, std::size_t font);
  std::size_t ItemOf(std::size_t offset) const;
  int ItemX(const Item& item, std::size_t offset, bool trailing) const;

  ShapingFonts& fonts_;
  std::size_t length_ = 0;
  int width_ = 0;
  BaseDirection direction_ = BaseDirection::LeftToRight;
  std::vector<Item> items_;  // logical order
  std::vector<Run> visual_;
  std::vector<SCRIPT_LOGATTR> logical_;
  std::vector<Placeholder> placeholders_;
};

}  // namespace win::win32
