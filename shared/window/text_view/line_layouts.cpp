/*
 * Caches the shaper's layouts per line and answers caret, hit-test and cursor questions in a
 * line's own x. A line up to kWholeLineUnits is one stretch; a longer one is cut by CutLine into
 * stretches shaped only when asked, the rest given widths estimated from AverageAdvance. Queries
 * pass LineOf, which evicts the least recently used line when full and rebuilds a stale entry,
 * then LaidOut, which shapes a stretch and trims the cache to kKeptUnits. A cached line is reused
 * as it is until Forget, ForgetAll or SetPreEdit drops it or marks it stale.
 */
#include "text_view/line_layouts.h"

#include <algorithm>

namespace win::text_view {

namespace {

// Lines whose layouts are kept: a screenful many times over, but never more than so many units
// laid out, so that scrolling through lines of thousands of characters holds no more than a
// few screens of them.
constexpr std::size_t kKeptLines = 256;
constexpr std::size_t kKeptUnits = 512 * 1024;
// Of a long line, this many stretches keep their layouts; the rest only their widths.
constexpr std::size_t kKeptStretches = 16;
// The direction is chosen from this much of a line's start.
constexpr std::size_t kDirectionUnits = 4096;
// Where a stretch has no space, a cut is looked for this far past its target.
constexpr std::size_t kClusterSearch = 64;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

// Cuts just after the first space between target and 2 * kStretchUnits past from, else at the
// first cluster boundary in the kClusterSearch units from target.
std::size_t CutAfter(const text::TextBuffer& buffer, std::size_t lineStart, std::size_t from,
                     std::size_t length, LineShaper& shaper) {
  const std::size_t target = from + kStretchUnits;
  const std::size_t limit = std::min(length, from + 2 * kStretchUnits);
  const std::u16string window = buffer.Text({lineStart + target, limit - target});
  for (std::size_t i = 0; i < window.size(); ++i) {
    if (IsSpace(window[i])) return target + i + 1;
  }
  // No space: a cluster boundary near the target, seen with some text on either side.
  const std::size_t before = 32;
  // The shaper sees 32 units before the target and 32 past the search window, so a boundary near
  // either edge is judged with text on both sides.
  const std::u16string around =
      buffer.Text({lineStart + target - before, before + kClusterSearch + before});
  for (std::size_t i = 0; i < kClusterSearch && target + i < length; ++i) {
    if (shaper.IsClusterBoundary(around, before + i)) return target + i;
  }
  // No boundary in sight (a run of marks): never between the halves of a surrogate pair.
  const char16_t at = buffer.At(lineStart + target);
  // A low surrogate at the target means the cut would split a pair; one unit later keeps it whole.
  return at >= 0xDC00 && at <= 0xDFFF ? target + 1 : target;
}

}  // namespace

// Adds cuts after the last kept one, starting from 0, until the final stretch is at most 2 *
// kStretchUnits long; kept cuts stay as given so their stretches' layouts can survive.
std::vector<std::size_t> CutLine(const text::TextBuffer& buffer, std::size_t line,
                                 LineShaper& shaper, std::vector<std::size_t> kept) {
  if (kept.empty()) kept.push_back(0);
  const std::size_t lineStart = buffer.LineStart(line);
  const std::size_t length = buffer.LineEnd(line) - lineStart;
  while (length - kept.back() > 2 * kStretchUnits)
    kept.push_back(CutAfter(buffer, lineStart, kept.back(), length, shaper));
  return kept;
}

void LineLayouts::SetPreEdit(const text::TextBuffer& buffer, std::optional<std::size_t> offset,
                             std::u16string text) {
  // The old pre-edit's line is dropped first, then the new one's, so the next layouts show the
  // pre-edit only where it now stands; an empty text or no offset clears it.
  if (preEditOffset_) lines_.erase(buffer.Position(*preEditOffset_).line);
  if (offset && !text.empty()) {
    preEditOffset_ = offset;
    preEdit_ = std::move(text);
    lines_.erase(buffer.Position(*offset).line);
  } else {
    preEditOffset_.reset();
    preEdit_.clear();
  }
}

LineLayouts::Line& LineLayouts::LineOf(const text::TextBuffer& buffer, std::size_t line) {
  auto found = lines_.find(line);
  if (found == lines_.end()) {
    if (lines_.size() >= kKeptLines) {
      const auto oldest = std::min_element(lines_.begin(), lines_.end(), [](auto& a, auto& b) {
        return a.second.used < b.second.used;
      });
      lines_.erase(oldest);
    }
    found = lines_.emplace(line, Line{}).first;
    found->second.stale = true;
    found->second.stretches.clear();
  }
  Line& entry = found->second;
  entry.used = ++clock_;
  if (!entry.stale) return entry;

  const std::size_t lineStart = buffer.LineStart(line);
  const std::size_t length = buffer.LineEnd(line) - lineStart;
  const Direction base =
      shaper_.BaseDirection(buffer.Text({lineStart, std::min(length, kDirectionUnits)}));
  // Stretches survive only for an unchanged direction on a still long line; a short line always
  // becomes one fresh stretch with no layout or width.
  if (base != entry.base || length <= kWholeLineUnits) entry.stretches.clear();
  entry.base = base;
  entry.stale = false;
  if (length <= kWholeLineUnits) {
    entry.stretches.resize(1);
    entry.stretches[0].length = length;
    return entry;
  }
  std::vector<std::size_t> kept;
  // CutLine gets the existing cuts and adds only after the last; a stretch keeps its width and
  // layout only when its column and length both come out unchanged.
  for (const Stretch& stretch : entry.stretches) kept.push_back(stretch.column);
  const std::vector<std::size_t> cuts = CutLine(buffer, line, shaper_, std::move(kept));
  entry.stretches.resize(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    Stretch& stretch = entry.stretches[i];
    const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1] : length;
    if (stretch.column != cuts[i] || stretch.length != end - cuts[i]) {
      stretch.column = cuts[i];
      stretch.length = end - cuts[i];
      stretch.width.reset();
      stretch.layout.reset();
    }
  }
  return entry;
}

// Finds the last stretch whose column is at or before the given one, so a column on a cut belongs
// to the stretch starting there: with cuts 0, 400 and 800, column 400 gives 1 and 399 gives 0.
std::size_t LineLayouts::IndexOf(const Line& entry, std::size_t column) const {
  const auto after =
      std::upper_bound(entry.stretches.begin(), entry.stretches.end(), column,
                       [](std::size_t c, const Stretch& stretch) { return c < stretch.column; });
  return after == entry.stretches.begin()
             ? 0
             : static_cast<std::size_t>(std::prev(after) - entry.stretches.begin());
}

double LineLayouts::WidthOf(const Stretch& stretch) const {
  return stretch.width ? *stretch.width
                       : static_cast<double>(stretch.length) * shaper_.AverageAdvance();
}

double LineLayouts::Left(const Line& entry, std::size_t index) const {
  double x = 0;
  for (std::size_t i = 0; i < index; ++i) x += WidthOf(entry.stretches[i]);
  return x;
}

const LineLayout& LineLayouts::LaidOut(const text::TextBuffer& buffer, std::size_t line,
                                       Line& entry, std::size_t index) {
  Stretch& stretch = entry.stretches[index];
  if (stretch.layout) return *stretch.layout;
  // Trimming starts only on lines of more than kKeptStretches stretches that already hold that
  // many layouts; then every layout more than kKeptStretches / 2 stretches away goes, its measured
  // width staying.
  if (entry.stretches.size() > kKeptStretches) {
    std::size_t kept = 0;
    for (const Stretch& other : entry.stretches) kept += other.layout ? 1 : 0;
    if (kept >= kKeptStretches) {
      // Keep the neighbours of this one: the view scrolls through a line stretch by stretch.
      for (std::size_t i = 0; i < entry.stretches.size(); ++i) {
        const std::size_t distance = i > index ? i - index : index - i;
        if (distance > kKeptStretches / 2) entry.stretches[i].layout.reset();
      }
    }
  }
  const std::size_t lineStart = buffer.LineStart(line);
  const std::u16string text = buffer.Text({lineStart + stretch.column, stretch.length});
  std::optional<PreEditPlace> preEdit;
  if (preEditOffset_) {
    const text::LineColumn at = buffer.Position(*preEditOffset_);
    if (at.line == line && IndexOf(entry, at.column) == index)
      preEdit = PreEditPlace{at.column - stretch.column, preEdit_};
  }
  stretch.layout = shaper_.Lay(text, entry.base, preEdit ? &*preEdit : nullptr);
  // The measured width replaces the estimate and outlives the layout.
  stretch.width = stretch.layout->Width();
  KeepWithinUnits(entry);
  return *stretch.layout;
}

// Sums laid-out units over all lines, then drops whole lines by oldest used stamp, never the
// current one, until within kKeptUnits or one line is left; a single line may stay above the
// limit.
void LineLayouts::KeepWithinUnits(const Line& current) {
  std::size_t units = 0;
  for (const auto& [line, entry] : lines_) {
    for (const Stretch& stretch : entry.stretches) units += stretch.layout ? stretch.length : 0;
  }
  while (units > kKeptUnits && lines_.size() > 1) {
    auto oldest = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      if (&it->second != &current &&
          (oldest == lines_.end() || it->second.used < oldest->second.used))
        oldest = it;
    }
    for (const Stretch& stretch : oldest->second.stretches)
      units -= stretch.layout ? stretch.length : 0;
    lines_.erase(oldest);
  }
}

Direction LineLayouts::Base(const text::TextBuffer& buffer, std::size_t line) {
  return LineOf(buffer, line).base;
}

PlacedStretch LineLayouts::StretchAt(const text::TextBuffer& buffer, std::size_t line,
                                     std::size_t column) {
  Line& entry = LineOf(buffer, line);
  const std::size_t index = IndexOf(entry, column);
  const LineLayout& layout = LaidOut(buffer, line, entry, index);
  const Stretch& stretch = entry.stretches[index];
  return {stretch.column, stretch.length, Left(entry, index), &layout};
}

std::vector<PlacedStretch> LineLayouts::Visible(const text::TextBuffer& buffer, std::size_t line,
                                                double left, double right) {
  Line& entry = LineOf(buffer, line);
  std::vector<PlacedStretch> shown;
  double x = 0;
  for (std::size_t i = 0; i < entry.stretches.size() && x < right; ++i) {
    // A stretch reaching left is laid out, and the last stretch whenever the loop gets to it; x
    // then grows by the measured width, not the estimate.
    if (x + WidthOf(entry.stretches[i]) >= left || i + 1 == entry.stretches.size()) {
      const LineLayout& layout = LaidOut(buffer, line, entry, i);
      shown.push_back({entry.stretches[i].column, entry.stretches[i].length, x, &layout});
    }
    x += WidthOf(entry.stretches[i]);
  }
  return shown;
}

CaretPlace LineLayouts::XOf(const text::TextBuffer& buffer, std::size_t line, std::size_t column) {
  const PlacedStretch stretch = StretchAt(buffer, line, column);
  CaretPlace place = stretch.layout->XOf(column - stretch.column);
  place.x += stretch.x;
  return place;
}

std::size_t LineLayouts::ColumnAt(const text::TextBuffer& buffer, std::size_t line, double x) {
  Line& entry = LineOf(buffer, line);
  std::size_t index = 0;
  double left = 0;
  // Moves on while x is at or past a stretch's right edge, stopping at the last, so x beyond the
  // line lands in the last stretch.
  while (index + 1 < entry.stretches.size() && left + WidthOf(entry.stretches[index]) <= x) {
    left += WidthOf(entry.stretches[index]);
    ++index;
  }
  const LineLayout& layout = LaidOut(buffer, line, entry, index);
  return entry.stretches[index].column + layout.PositionAt(x - left);
}

// A stop is found inside one stretch: backwards from a cut the position passed equals the previous
// stretch's length, and a next stop there at most reaches that stretch's end.
std::size_t LineLayouts::StopFrom(const text::TextBuffer& buffer, std::size_t line,
                                  std::size_t column, Towards towards, Stop stop) {
  if (towards == Towards::Start && column == 0) return 0;
  // Backwards from a cut, the stretch before it holds what lies before the caret.
  const PlacedStretch stretch =
      StretchAt(buffer, line, towards == Towards::Start ? column - 1 : column);
  return stretch.column + (stretch.layout->*stop)(column - stretch.column);
}

std::size_t LineLayouts::NextCursor(const text::TextBuffer& buffer, std::size_t line,
                                    std::size_t column) {
  return StopFrom(buffer, line, column, Towards::End, &LineLayout::NextCursor);
}

std::size_t LineLayouts::PreviousCursor(const text::TextBuffer& buffer, std::size_t line,
                                        std::size_t column) {
  return StopFrom(buffer, line, column, Towards::Start, &LineLayout::PreviousCursor);
}

std::size_t LineLayouts::NextWordStart(const text::TextBuffer& buffer, std::size_t line,
                                       std::size_t column) {
  return StopFrom(buffer, line, column, Towards::End, &LineLayout::NextWordStart);
}

std::size_t LineLayouts::PreviousWordStart(const text::TextBuffer& buffer, std::size_t line,
                                           std::size_t column) {
  return StopFrom(buffer, line, column, Towards::Start, &LineLayout::PreviousWordStart);
}

LineLayout::Span LineLayouts::WordAround(const text::TextBuffer& buffer, std::size_t line,
                                         std::size_t column) {
  // The span comes from one stretch's layout, so near a cut it ends at the cut.
  const PlacedStretch stretch = StretchAt(buffer, line, column);
  LineLayout::Span span = stretch.layout->WordAround(column - stretch.column);
  span.start += stretch.column;
  span.end += stretch.column;
  return span;
}

// A one-stretch line is laid out for an exact width; a long line's sum includes estimates for
// stretches not yet laid out.
double LineLayouts::Width(const text::TextBuffer& buffer, std::size_t line) {
  Line& entry = LineOf(buffer, line);
  if (entry.stretches.size() == 1) LaidOut(buffer, line, entry, 0);
  return Left(entry, entry.stretches.size());
}

// Drops each stretch reaching the edited column, keeping those that end at or before it: with
// stretches at 0 and 5000, an edit at 5200 keeps the first. If none remain, or the edit lies
// within the kDirectionUnits that choose the direction, the whole line goes; otherwise LineOf
// recuts it from the kept stretches.
void LineLayouts::Forget(std::size_t line, std::size_t column) {
  const auto found = lines_.find(line);
  if (found == lines_.end()) return;
  auto& stretches = found->second.stretches;
  // A stretch that ends before the edit keeps its cut, layout and width.
  const auto from = std::find_if(stretches.begin(), stretches.end(), [column](const Stretch& s) {
    return s.column + s.length > column;
  });
  stretches.erase(from, stretches.end());
  if (stretches.empty() || column < kDirectionUnits) {
    lines_.erase(found);
    return;
  }
  found->second.stale = true;
}

void LineLayouts::ForgetAll() { lines_.clear(); }

}  // namespace win::text_view
