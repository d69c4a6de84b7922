/*
 * Shapes one line with QTextLayout and answers caret, word, direction and painting questions about
 * it. The constructor builds a shown string the same length as the text, with each placeholder
 * character replaced by kObject (plus a zero width space for the second half of a pair) and any
 * preedit text inserted at preEditAt_. Shown and FromShown move positions between the text and
 * that string. Placeholder glyphs are laid out invisible and widened by letter spacing to the
 * width of their label box, which Draw paints on top. stops_ marks grapheme and word boundaries of
 * the unchanged text for caret motion. QtLineShaper keeps the font and its small version and makes
 * a new layout for each line asked for.
 */
#include "line_shaper.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "text_view/placeholders.h"

namespace win::qt::text_view {

namespace {

using ::win::text_view::VisualRun;

constexpr qreal kPlaceholderPadding = 4;
// What a placeholder is shaped as: a neutral with a glyph of its own (U+FFFC would be taken
// for an inline object of no width), drawn invisible and widened to the box's width.
constexpr char16_t kObject = 0x25A1;
// Put on the second unit of a two-unit placeholder so offsets in the shown string match the
// text's.
constexpr char16_t kZeroWidthSpace = 0x200B;
// Bits in stops_: a caret stop, and a word boundary that is also a caret stop.
constexpr unsigned char kCluster = 1;
constexpr unsigned char kWord = 2;

// Copies the code units into a new QString.
QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString FromU16(const std::u16string& text) { return ToQ(text); }

}  // namespace

QtLineLayout::QtLineLayout(std::u16string_view text, Direction base,
                           const ::win::text_view::PreEditPlace* preEdit,
                           const QList<QTextLayout::FormatRange>& preEditFormats, const QFont& font,
                           const QFont& small)
    : text_(text), base_(base), small_(small) {
  QString shown = ToQ(text);
  for (std::size_t at = 0; at < text_.size();) {
    const ::win::text_view::CodePoint c = ::win::text_view::CodePointAt(text_, at);
    if (::win::text_view::ShownAsPlaceholder(c.value)) {
      // Filled in one forward pass, so placeholders_ is in ascending order of at; Draw relies on
      // that.
      placeholders_.push_back({at, c.length, FromU16(::win::text_view::PlaceholderLabel(c.value))});
      shown[static_cast<qsizetype>(at)] = QChar(kObject);
      if (c.length == 2) shown[static_cast<qsizetype>(at + 1)] = QChar(kZeroWidthSpace);
    }
    at += c.length;
  }
  if (preEdit) {
    // A preedit position past the end is put at the end.
    preEditAt_ = std::min(preEdit->at, text_.size());
    preEditLength_ = preEdit->text.size();
    shown.insert(static_cast<qsizetype>(preEditAt_), ToQ(preEdit->text));
  }

  layout_.setText(shown);
  layout_.setFont(font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(base == Direction::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Absolute left alignment keeps x measured from the left edge whatever the base direction, as
  // Runs and Draw expect.
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setTabStopDistance(kTabStop);
  // Trailing spaces count in the natural width, so a line ending in spaces measures wider.
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  layout_.setCacheEnabled(true);

  QList<QTextLayout::FormatRange> formats;
  const QFontMetricsF metrics(font);
  const QFontMetricsF smallMetrics(small);
  const qreal objectWidth = metrics.horizontalAdvance(QChar(kObject));
  for (const Placeholder& p : placeholders_) {
    QTextLayout::FormatRange range;
    range.start = Shown(p.at);
    range.length = 1;
    range.format.setForeground(Qt::transparent);
    range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // The glyph's advance becomes the label box's width: label 20, padding 4 and object 10 give
    // spacing 14 and an advance of 24.
    range.format.setFontLetterSpacing(smallMetrics.horizontalAdvance(p.label) +
                                      kPlaceholderPadding - objectWidth);
    formats.push_back(range);
  }
  if (preEdit) {
    // Without formats from the input method the whole preedit is underlined.
    if (preEditFormats.isEmpty()) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(preEditAt_);
      range.length = static_cast<int>(preEditLength_);
      range.format.setFontUnderline(true);
      formats.push_back(range);
    }
    for (QTextLayout::FormatRange range : preEditFormats) {
      // Input method formats count from the preedit's start.
      range.start += static_cast<int>(preEditAt_);
      formats.push_back(range);
    }
  }
  layout_.setFormats(formats);
  layout_.beginLayout();
  QTextLine line = layout_.createLine();
  if (line.isValid()) {
    // Without wrapping the whole text stays on this one line, whose width Width reads from its
    // natural text width.
    line.setLineWidth(0);
    line.setPosition({0, 0});
  }
  layout_.endLayout();

  // One entry per position including the end, so stops_[size] exists.
  stops_.assign(text_.size() + 1, 0);
  const QString original = ToQ(text_);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, original);
  // Starts by marking 0; toNextBoundary returns -1 after the end, and the text's end is itself a
  // boundary.
  for (qsizetype at = 0; at >= 0; at = clusters.toNextBoundary())
    stops_[static_cast<std::size_t>(at)] |= kCluster;
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, original);
  for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
    // A word boundary inside a cluster (a mark after a space) is no stop.
    if (stops_[static_cast<std::size_t>(at)] & kCluster)
      stops_[static_cast<std::size_t>(at)] |= kWord;
  }
}

// Positions at or before the preedit keep their index; later ones shift by its length. Preedit
// "xy" at 3: Shown(3) is 3, Shown(4) is 6.
int QtLineLayout::Shown(std::size_t position) const {
  position = std::min(position, text_.size());
  return static_cast<int>(
      position <= preEditAt_ || preEditLength_ == 0 ? position : position + preEditLength_);
}

// A shown index inside the preedit maps to where it was inserted: with "xy" at 3, shown 4 gives 3
// and shown 6 gives 4.
std::size_t QtLineLayout::FromShown(int shown) const {
  const auto at = static_cast<std::size_t>(std::max(0, shown));
  if (preEditLength_ == 0 || at <= preEditAt_) return std::min(at, text_.size());
  if (at < preEditAt_ + preEditLength_) return preEditAt_;
  return std::min(at - preEditLength_, text_.size());
}

// The end is always a caret stop, which is what makes the forward scans below end.
bool QtLineLayout::IsCursor(std::size_t position) const {
  return position >= text_.size() || (stops_[position] & kCluster);
}

double QtLineLayout::Width() const {
  return layout_.lineCount() > 0 ? layout_.lineAt(0).naturalTextWidth() : 0;
}

Direction QtLineLayout::DirectionAt(std::size_t position) const {
  if (text_.empty() || layout_.lineCount() == 0) return base_;
  const QTextLine line = layout_.lineAt(0);
  // The cluster before the position, or after it at the line's start: its leading edge lies
  // right of its trailing edge when it runs right to left.
  const std::size_t from = position == 0 ? 0 : PreviousCursor(position);
  const std::size_t to = position == 0 ? NextCursor(0) : position;
  const qreal leading = line.cursorToX(Shown(from));
  const qreal trailing = line.cursorToX(Shown(to));
  // Equal x, as for a cluster with no width, says nothing about direction, so the base direction
  // stands.
  if (leading == trailing) return base_;
  return leading > trailing ? Direction::RightToLeft : Direction::LeftToRight;
}

CaretPlace QtLineLayout::XOf(std::size_t position) const {
  if (layout_.lineCount() == 0) return {0, base_};
  return {layout_.lineAt(0).cursorToX(Shown(position)), DirectionAt(position)};
}

CaretPlace QtLineLayout::PreEditX(std::size_t cursor) const {
  if (layout_.lineCount() == 0) return {0, base_};
  // The caret inside the preedit is clamped to its length; its direction is not measured.
  const auto at = static_cast<int>(preEditAt_ + std::min(cursor, preEditLength_));
  return {layout_.lineAt(0).cursorToX(at), base_};
}

std::pair<qreal, qreal> QtLineLayout::ClusterExtent(std::size_t position) const {
  // Snaps to the start of the cluster holding position: with stops at 0, 2 and 4, position 3 goes
  // to 4 and back to 2; the line's end goes back to the last cluster's start.
  position = PreviousCursor(NextCursor(position));
  const std::size_t end = NextCursor(position);
  // Only empty text leaves end equal to position here.
  if (end == position || layout_.lineCount() == 0) {
    const qreal x = XOf(position).x;
    return {x, x};
  }
  // The glyphs' own place: at the edge of a run, the caret's x belongs to the run before it.
  qreal left = 0;
  qreal right = 0;
  bool any = false;
  for (const QGlyphRun& run : layout_.glyphRuns(Shown(position), Shown(end) - Shown(position))) {
    const QRectF box = run.boundingRect();
    left = any ? std::min(left, box.left()) : box.left();
    right = any ? std::max(right, box.right()) : box.right();
    any = true;
  }
  // With no glyphs, the span between the two caret positions stands in.
  if (!any) {
    const qreal a = layout_.lineAt(0).cursorToX(Shown(position));
    const qreal b = layout_.lineAt(0).cursorToX(Shown(end));
    return {std::min(a, b), std::max(a, b)};
  }
  return {left, right};
}

std::size_t QtLineLayout::PositionAt(double x) const {
  if (layout_.lineCount() == 0) return 0;
  // A shown index inside the preedit comes back as its insertion point; the loop then backs off to
  // a cluster stop, ending at 0 at the latest since 0 is always a stop.
  std::size_t at = FromShown(layout_.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters));
  while (!IsCursor(at)) --at;
  return at;
}

std::size_t QtLineLayout::NextCursor(std::size_t position) const {
  if (position >= text_.size()) return text_.size();
  ++position;
  while (!IsCursor(position)) ++position;
  return position;
}

std::size_t QtLineLayout::PreviousCursor(std::size_t position) const {
  position = std::min(position, text_.size());
  if (position == 0) return 0;
  --position;
  while (position > 0 && !IsCursor(position)) --position;
  return position;
}

std::size_t QtLineLayout::NextWordStart(std::size_t position) const {
  const std::size_t length = text_.size();
  if (position >= length) return length;
  // Example on "ab cd" from 0: the word boundary at 2, then past the space to 3, the start of
  // "cd".
  ++position;
  while (position < length && !(stops_[position] & kWord)) ++position;
  while (position < length && QChar::isSpace(text_[position])) ++position;
  while (!IsCursor(position)) ++position;
  return position;
}

std::size_t QtLineLayout::PreviousWordStart(std::size_t position) const {
  position = std::min(position, text_.size());
  while (position > 0 && QChar::isSpace(text_[position - 1])) --position;
  if (position == 0) return 0;
  --position;
  while (position > 0 && !(stops_[position] & kWord)) --position;
  return position;
}

::win::text_view::LineLayout::Span QtLineLayout::WordAround(std::size_t position) const {
  const std::size_t length = text_.size();
  if (length == 0) return {0, 0};
  // A position at or past the end takes the last unit; on "ab cd" position 1 gives {0, 2}.
  position = std::min(position, length - 1);
  std::size_t start = position;
  while (start > 0 && !(stops_[start] & kWord)) --start;
  std::size_t end = position + 1;
  while (end < length && !(stops_[end] & kWord)) ++end;
  return {start, end};
}

// Splits the line into maximal runs that read one way, in left to right order. Each cluster's
// leading and trailing caret x give its extent and direction; clusters are sorted by their left
// edge, with stable_sort keeping logical order for ties.
std::vector<VisualRun> QtLineLayout::Runs() const {
  struct Cluster {
    std::size_t start, end;
    qreal left, right;
    Direction direction;
  };
  std::vector<Cluster> clusters;
  if (layout_.lineCount() == 0) return {};
  const QTextLine line = layout_.lineAt(0);
  for (std::size_t at = 0; at < text_.size();) {
    const std::size_t next = NextCursor(at);
    const qreal leading = line.cursorToX(Shown(at));
    const qreal trailing = line.cursorToX(Shown(next));
    const Direction direction = leading > trailing   ? Direction::RightToLeft
                                : leading < trailing ? Direction::LeftToRight
                                                     : base_;
    clusters.push_back(
        {at, next, std::min(leading, trailing), std::max(leading, trailing), direction});
    at = next;
  }
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.left < b.left; });
  std::vector<VisualRun> runs;
  for (const Cluster& c : clusters) {
    VisualRun* last = runs.empty() ? nullptr : &runs.back();
    // Visually adjacent clusters join only when they are also logically adjacent: left to right
    // the next cluster starts at the run's end, right to left it ends at the run's start.
    const bool joins =
        last && last->direction == c.direction &&
        (c.direction == Direction::LeftToRight ? last->start + last->length == c.start
                                               : c.end == last->start);
    if (joins) {
      if (c.direction == Direction::RightToLeft) last->start = c.start;
      last->length += c.end - c.start;
      // The run now reaches the right edge of the cluster just joined.
      last->width = c.right - last->x;
    } else {
      runs.push_back({c.start, c.end - c.start, c.left, c.right - c.left, c.direction});
    }
  }
  return runs;
}

void QtLineLayout::Draw(QPainter& painter, QPointF origin, qreal ascent, qreal height,
                        std::size_t selectFrom, std::size_t selectTo,
                        const Colours& colours) const {
  if (layout_.lineCount() == 0) return;
  const QTextLine line = layout_.lineAt(0);
  QList<QTextLayout::FormatRange> selections;
  // Selection ranges are in shown positions; over a placeholder the glyph stays transparent and
  // only the background is filled.
  const auto select = [&](std::size_t from, std::size_t to, bool placeholder) {
    if (from >= to) return;
    QTextLayout::FormatRange range;
    range.start = Shown(from);
    range.length = Shown(to) - range.start;
    range.format.setBackground(colours.highlight);
    range.format.setForeground(placeholder ? QColor(Qt::transparent) : colours.highlightedText);
    selections.push_back(range);
  };
  if (selectFrom < selectTo) {
    // Placeholders stay invisible under the highlight: their boxes are drawn below.
    std::size_t from = selectFrom;
    // Splits the selection around each placeholder it overlaps, in order, so from only moves
    // forward.
    for (const Placeholder& p : placeholders_) {
      if (p.at + p.length <= selectFrom || p.at >= selectTo) continue;
      select(from, p.at, false);
      select(p.at, p.at + p.length, true);
      from = p.at + p.length;
    }
    select(from, selectTo, false);
  }
  painter.setPen(colours.text);
  // origin.y + ascent is the row's baseline; subtracting the line's own ascent puts the layout's
  // baseline there.
  const QPointF at(origin.x(), origin.y() + ascent - line.ascent());
  layout_.draw(&painter, at, selections);
  for (const Placeholder& p : placeholders_) {
    const qreal x1 = line.cursorToX(Shown(p.at));
    const qreal x2 = line.cursorToX(Shown(p.at) + 1);
    // The box covers the placeholder's widened glyph, inset a pixel on each side; min and abs
    // handle right to left, where x2 lies left of x1.
    const QRectF box(origin.x() + std::min(x1, x2) + 1, origin.y() + 1, std::abs(x2 - x1) - 2,
                     height - 2);
    // A placeholder counts as selected when its first unit lies in the selection.
    const bool selected = p.at >= selectFrom && p.at < selectTo;
    painter.setPen(selected ? colours.highlightedText : colours.placeholder);
    painter.setFont(small_);
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, p.label);
  }
  // The label font is replaced by the layout's font once the boxes are drawn.
  painter.setFont(layout_.font());
}

void QtLineShaper::SetFont(const QFont& font) {
  font_ = font;
  small_ = font;
  // Same rule as LineRuns: 70 percent of the point size, or of the pixel size for a pixel-sized
  // font.
  if (font.pointSizeF() > 0) {
    small_.setPointSizeF(std::max<qreal>(1, font.pointSizeF() * 0.7));
  } else {
    small_.setPixelSize(std::max(1, font.pixelSize() * 7 / 10));
  }
  // The cached average belongs to the old font and is measured again on the next ask.
  average_.reset();
}

double QtLineShaper::AverageAdvance() {
  // Measured once per font and never below 1.
  if (!average_) average_ = std::max<qreal>(1, QFontMetricsF(font_).averageCharWidth());
  return *average_;
}

std::unique_ptr<::win::text_view::LineLayout> QtLineShaper::Lay(
    std::u16string_view text, Direction base, const ::win::text_view::PreEditPlace* preEdit) {
  // A new layout per call, each given the shaper's current preedit formats.
  return std::make_unique<QtLineLayout>(text, base, preEdit, preEditFormats_, font_, small_);
}

Direction QtLineShaper::BaseDirection(std::u16string_view lineStart) {
  // As the toolkit's plain-text box: the first strong character decides.
  return ToQ(lineStart).isRightToLeft() ? Direction::RightToLeft : Direction::LeftToRight;
}

// at is an offset into around, and the answer comes from that slice alone.
bool QtLineShaper::IsClusterBoundary(std::u16string_view around, std::size_t at) {
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, ToQ(around));
  clusters.setPosition(static_cast<qsizetype>(at));
  return clusters.isAtBoundary();
}

}  // namespace win::qt::text_view
