#pragma once
// The layouts of the lines a view shows, kept while they are shown. A line up to
// kWholeLineUnits is laid out whole; a longer one in stretches cut after a space (or, in a
// stretch without one, at a cluster boundary), so that a line of a million units costs only
// the stretches in sight. Stretches not laid out yet count with an estimated width: on a long
// line the x of far text is approximate, and bidi reordering never crosses a stretch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/text_buffer.h"
#include "text_view/line_layout.h"

namespace win::text_view {

// A line up to this many code units is laid out whole.
inline constexpr std::size_t kWholeLineUnits = 8192;
// A longer line is cut near every so many units.
inline constexpr std::size_t kStretchUnits = 2048;

// Cuts of a long line: the column where each stretch starts (the first is 0). A cut lies after
// a space found in [kStretchUnits, 2 * kStretchUnits) units from the previous one; failing
// that at a cluster boundary near kStretchUnits.
// The cuts in `kept` stay; cutting goes on from its last.
std::vector<std::size_t> CutLine(const text::TextBuffer& buffer, std::size_t line,
                                 LineShaper& shaper, std::vector<std::size_t> kept = {0});

// One laid-out stretch where it stands on its line.
struct PlacedStretch {
  std::size_t column = 0;  // where it starts on the line
  std::size_t length = 0;
  double x = 0;  // its left edge from the line's start
  const LineLayout* layout = nullptr;
};

class LineLayouts {
 public:
  explicit LineLayouts(LineShaper& shaper) : shaper_(shaper) {}

  // The pre-edit shown before `offset` of the document, or none.
  void SetPreEdit(const text::TextBuffer& buffer, std::optional<std::size_t> offset,
                  std::u16string text);

  Direction Base(const text::TextBuffer& buffer, std::size_t line);
  // The stretch holding the column (the last one for the line's end), laid out.
  PlacedStretch StretchAt(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  // The stretches that meet [left, right), laid out, left to right.
  std::vector<PlacedStretch> Visible(const text::TextBuffer& buffer, std::size_t line, double left,
                                     double right);

  CaretPlace XOf(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  std::size_t ColumnAt(const text::TextBuffer& buffer, std::size_t line, double x);
  // Cluster and word stops within the line; the line's ends bound them.
  std::size_t NextCursor(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  std::size_t PreviousCursor(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  std::size_t NextWordStart(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  std::size_t PreviousWordStart(const text::TextBuffer& buffer, std::size_t line,
                                std::size_t column);
  LineLayout::Span WordAround(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  // Laid out, or estimated where a long line has parts not laid out yet.
  double Width(const text::TextBuffer& buffer, std::size_t line);

  // An edit that stayed inside one line keeps what lies before it on that line (and, in a long
  // line, the stretches before the edited one); any other forgets all.
  void Forget(std::size_t line, std::size_t column);
  void ForgetAll();

 private:
  struct Stretch {
    std::size_t column = 0;
    std::size_t length = 0;
    std::optional<double> width;  // once laid out
    std::unique_ptr<LineLayout> layout;
  };
  struct Line {
    Direction base = Direction::LeftToRight;
    std::vector<Stretch> stretches;
    std::uint64_t used = 0;
    bool stale = false;  // stretches after the last kept one must be cut again
  };
  Line& LineOf(const text::TextBuffer& buffer, std::size_t line);
  std::size_t IndexOf(const Line& entry, std::size_t column) const;
  const LineLayout& LaidOut(const text::TextBuffer& buffer, std::size_t line, Line& entry,
                            std::size_t index);
  double Left(const Line& entry, std::size_t index) const;
  // Forgets the lines used longest ago, never `current`, while too much is laid out.
  void KeepWithinUnits(const Line& current);
  double WidthOf(const Stretch& stretch) const;
  enum class Towards { Start, End };
  using Stop = std::size_t (LineLayout::*)(std::size_t) const;
  std::size_t StopFrom(const text::TextBuffer& buffer, std::size_t line, std::size_t column,
                       Towards towards, Stop stop);

  LineShaper& shaper_;
  std::unordered_map<std::size_t, Line> lines_;
  std::uint64_t clock_ = 0;
  std::optional<std::size_t> preEditOffset_;
  std::u16string preEdit_;
};

}  // namespace win::text_view
