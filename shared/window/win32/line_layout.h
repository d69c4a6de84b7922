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
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "text_view/line_layout.h"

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
  // The fallback that last shaped a run of the script, so the next run tries it first; none
  // (SIZE_MAX) when no font had its glyphs, so the next run does not try them all again.
  std::optional<std::size_t> Preferred(WORD script) const;
  void Prefer(WORD script, std::size_t index) { preferred_[script] = index; }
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
  std::unordered_map<WORD, std::size_t> preferred_;
};

// The paragraph direction of a line: its first strong character's, left to right when it has
// none.
text_view::Direction FirstStrongDirection(std::u16string_view text);

// Which edge of a character the caret stands at: before the character at an offset (Leading)
// or after the one before it (Trailing). They differ where two runs of opposite direction meet.
enum class Edge { Leading, Trailing };

struct LayoutOptions {
  text_view::Direction direction = text_view::Direction::LeftToRight;
  int tabStop = 48;
  std::function<int(char32_t)> placeholderWidth;
};

// Positions in the interface are the document's, the pre-edit counting as none; the raw ones
// (RawX, RawSpans, Placeholders) count the pre-edit's units, as painting needs.
class UniscribeLine final : public text_view::LineLayout {
 public:
  struct Placeholder {
    std::size_t offset = 0;  // raw
    std::size_t length = 0;
    char32_t character = 0;
    int x = 0;
    int width = 0;
  };

  // `dc` is any device context of the screen's; the layout selects its fonts into it while it
  // shapes.
  UniscribeLine(ShapingFonts& fonts, HDC dc, std::u16string_view text, const LayoutOptions& options,
                const text_view::PreEditPlace* preEdit = nullptr);

  double Width() const override { return width_; }
  text_view::CaretPlace XOf(std::size_t position) const override;
  text_view::CaretPlace PreEditX(std::size_t cursor) const override;
  std::size_t PositionAt(double x) const override;
  std::size_t NextCursor(std::size_t position) const override;
  std::size_t PreviousCursor(std::size_t position) const override;
  std::size_t NextWordStart(std::size_t position) const override;
  std::size_t PreviousWordStart(std::size_t position) const override;
  Span WordAround(std::size_t position) const override;
  std::vector<text_view::VisualRun> Runs() const override;

  // Raw positions: the pre-edit's units counted.
  std::size_t RawLength() const { return length_; }
  std::size_t Raw(std::size_t position) const;
  int RawX(std::size_t raw, Edge edge) const;
  int CaretX(std::size_t raw) const;
  // The x ranges, left to right, that the raw units from..to cover.
  std::vector<std::pair<int, int>> RawSpans(std::size_t from, std::size_t to) const;
  const std::vector<Placeholder>& Placeholders() const { return placeholders_; }
  std::size_t PreEditStart() const { return preEditAt_; }
  std::size_t PreEditLength() const { return preEditLength_; }

  // Draws the glyphs with the line's left and top at (x, y); placeholders are the caller's.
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
  std::size_t ItemOf(std::size_t raw) const;
  int ItemX(const Item& item, std::size_t offset, bool trailing) const;
  std::size_t OffsetAt(int x) const;
  bool IsStop(std::size_t raw) const;
  bool IsWordStart(std::size_t raw) const;
  bool IsBoundary(std::size_t raw) const;
  std::size_t Unraw(std::size_t raw) const;
  // Steps raw positions from a document position's until one lands on another document
  // position that `stop` accepts.
  std::size_t Step(std::size_t position, int by, bool (UniscribeLine::*stop)(std::size_t) const) const;

  ShapingFonts& fonts_;
  std::size_t length_ = 0;
  std::size_t preEditAt_ = 0;
  std::size_t preEditLength_ = 0;
  int width_ = 0;
  text_view::Direction direction_ = text_view::Direction::LeftToRight;
  std::vector<Item> items_;  // logical order
  std::vector<std::size_t> visual_;  // items, left to right
  std::vector<SCRIPT_LOGATTR> logical_;
  enum : BYTE { kSpace, kLetter, kOther };
  std::vector<BYTE> classes_;  // of each unit, for words
  std::vector<Placeholder> placeholders_;
};

// Whether the shaper's rules keep `at` of `text` inside a cluster.
bool InsideCluster(std::u16string_view text, std::size_t at);

}  // namespace win::win32
