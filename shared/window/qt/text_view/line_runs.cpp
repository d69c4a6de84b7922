/*
 * Lays out a line of the text buffer as one unwrapped row of runs and measures x positions along
 * it. WalkFrom reads the line kPiece units at a time and cuts it into tab runs, placeholder runs
 * for characters PlaceholderFor labels, and text runs that never cross a kBlock column. For lines
 * at least kRememberFrom long it records a checkpoint (column, x) each time it passes a run at
 * least kBlock beyond the last one. StartFor picks the latest checkpoint before the wanted column
 * or x, so Walk, WalkFromX, X, ColumnAt and Width start there instead of at column 0. Checkpoints
 * hold x from the current text and font, so edits go through Forget or ForgetAll, and SetFont
 * forgets all.
 */
#include "line_runs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace win::qt::text_view {

namespace {

// Runs end at these columns so that every walk of a line, wherever it starts, cuts it the
// same way and a remembered x stays exact.
constexpr std::size_t kBlock = 256;
// Each call to buffer.Text reads at most this many units plus one, so a walk never copies a whole
// long line.
constexpr std::size_t kPiece = 16 * kBlock;
// Shorter lines are measured from their start each time: cheaper than remembering them.
constexpr std::size_t kRememberFrom = 4 * kBlock;
// When this many lines hold checkpoints, a new one clears them all rather than choosing which to
// drop.
constexpr std::size_t kRememberedLines = 64;
constexpr qreal kPlaceholderPadding = 4;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Four upper-case hex digits, zero padded: 0xA gives "000A".
QString Hex(char16_t c) { return QString::number(c, 16).toUpper().rightJustified(4, u'0'); }

}  // namespace

QString PlaceholderFor(char16_t c) {
  // Indexed by the code unit itself for the units below 0x20.
  static constexpr std::array<const char*, 32> kControlNames = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  // A tab becomes a Tab run in WalkFrom, and CR and LF are not drawn at all.
  if (c == u'\t' || c == u'\r' || c == u'\n') return {};
  if (c < 0x20) return QString::fromLatin1(kControlNames[c]);
  if (c == 0x7F) return QStringLiteral("DEL");
  // Only a lone surrogate gets here from WalkFrom, which checks for a pair before asking.
  if (IsHigh(c) || IsLow(c)) return Hex(c);
  const QChar qc(c);
  switch (qc.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return Hex(c);
    default:
      break;
  }
  // Noncharacters get their hex too; every other character is shaped as text.
  return qc.isNonCharacter() ? Hex(c) : QString();
}

// QFontMetricsF has no default constructor, so both metrics start from font and SetFont then sets
// the real ones.
LineRuns::LineRuns(const QFont& font) : metrics_(font), smallMetrics_(font) { SetFont(font); }

void LineRuns::SetFont(const QFont& font) {
  font_ = font;
  small_ = font;
  small_.setPointSizeF(std::max<qreal>(1, font.pointSizeF() * 0.7));
  // A pixel-sized font reports no point size; its small font is 7/10 of the pixel size, so 20 px
  // gives 14 px, overriding the point size set above.
  if (font.pointSizeF() <= 0) small_.setPixelSize(std::max(1, font.pixelSize() * 7 / 10));
  metrics_ = QFontMetricsF(font_);
  smallMetrics_ = QFontMetricsF(small_);
  // Every remembered x was measured with the old font.
  ForgetAll();
}

void LineRuns::Forget(std::size_t line, std::size_t column) {
  const auto found = lines_.find(line);
  if (found == lines_.end()) return;
  // A run that starts before the edited column starts where it did, at the same x.
  auto& points = found->second.points;
  // The first checkpoint at or after the edited column; it and all later ones are dropped.
  // Example: checkpoints at 0, 256 and 512 with an edit at 300 keep 0 and 256.
  const auto from =
      std::lower_bound(points.begin(), points.end(), column,
                       [](const Checkpoint& p, std::size_t c) { return p.column < c; });
  points.erase(from, points.end());
  // An edit at column 0 erases every checkpoint, so the start one is put back; StartFor relies on
  // the list never being empty.
  if (points.empty()) points.push_back({0, 0});
}

void LineRuns::ForgetAll() { lines_.clear(); }

LineRuns::Checkpoint LineRuns::StartFor(const text::TextBuffer& buffer, std::size_t line,
                                        std::size_t column, qreal x) {
  const std::size_t length = buffer.LineEnd(line) - buffer.LineStart(line);
  // Short lines get no map entry, so WalkFrom records nothing for them.
  if (length < kRememberFrom) return {0, 0};
  if (lines_.size() >= kRememberedLines && !lines_.contains(line)) lines_.clear();
  // operator[] creates the entry with its single {0, 0} checkpoint.
  const auto& points = lines_[line].points;
  // A column of -1 means search by x. upper_bound finds the first checkpoint past the target, and
  // the one before it is the latest at or before it.
  auto after =
      column != static_cast<std::size_t>(-1)
          ? std::upper_bound(points.begin(), points.end(), column,
                             [](std::size_t c, const Checkpoint& p) { return c < p.column; })
          : std::upper_bound(points.begin(), points.end(), x,
                             [](qreal v, const Checkpoint& p) { return v < p.x; });
  return after == points.begin() ? points.front() : *std::prev(after);
}

void LineRuns::WalkFrom(const text::TextBuffer& buffer, std::size_t line, Checkpoint start,
                        const std::function<bool(const Run&)>& visit) {
  const std::size_t lineStart = buffer.LineStart(line);
  const std::size_t length = buffer.LineEnd(line) - lineStart;
  const auto remembered = lines_.find(line);
  // Null when the line has no entry, and then no checkpoints are recorded.
  Remembered* memory = remembered == lines_.end() ? nullptr : &remembered->second;

  std::size_t column = start.column;
  qreal x = start.x;
  std::u16string piece;
  while (column < length) {
    // The next multiple of kPiece after column: 5000 gives 8192.
    const std::size_t pieceEnd = std::min(length, (column / kPiece + 1) * kPiece);
    // One unit more than the piece, to see a surrogate pair that straddles its end.
    piece = buffer.Text({lineStart + column, std::min(length, pieceEnd + 1) - column});
    std::size_t at = 0;
    // A pair that starts on the piece's last unit takes the extra unit, so at can end one past
    // stop and column carries that on.
    const std::size_t stop = pieceEnd - column;
    while (at < stop) {
      Run run;
      run.column = column + at;
      run.x = x;
      const char16_t c = piece[at];
      const bool pair = IsHigh(c) && at + 1 < piece.size() && IsLow(piece[at + 1]);
      QString label = pair ? QString() : PlaceholderFor(c);
      if (c == u'\t') {
        run.kind = RunKind::Tab;
        run.length = 1;
        // The distance to the next stop: at x = 100 it is 160 - 100 = 60; at x = 160 it is a full
        // 80.
        run.width = (std::floor(x / kTabStop) + 1) * kTabStop - x;
      } else if (!label.isEmpty()) {
        run.kind = RunKind::Placeholder;
        run.length = 1;
        run.width = smallMetrics_.horizontalAdvance(label) + kPlaceholderPadding;
        run.shown = std::move(label);
      } else {
        std::size_t end = at;
        // Relative to the piece, the next multiple of kBlock: column 4096 with at = 10 gives 256.
        // Ending text runs there makes every walk cut the line alike.
        const std::size_t blockEnd = ((column + at) / kBlock + 1) * kBlock - column;
        while (end < stop) {
          const char16_t u = piece[end];
          const bool isPair = IsHigh(u) && end + 1 < piece.size() && IsLow(piece[end + 1]);
          // A lone surrogate or any other placeholder or tab ends the text run; a pair stays in
          // it.
          if (!isPair && (u == u'\t' || !PlaceholderFor(u).isEmpty())) break;
          end += isPair ? 2 : 1;
          // A pair that starts on the block's last unit runs one unit past blockEnd.
          if (end >= blockEnd) break;
        }
        run.length = end - at;
        run.shown = QString(reinterpret_cast<const QChar*>(piece.data() + at),
                            static_cast<qsizetype>(run.length));
        run.width = metrics_.horizontalAdvance(run.shown);
      }
      // Only the last checkpoint is compared, so points grow in column order and stay sorted for
      // StartFor's binary searches.
      if (memory && run.column >= memory->points.back().column + kBlock)
        memory->points.push_back({run.column, run.x});
      at += run.length;
      x += run.width;
      // The checkpoint for this run is already kept when visiting stops.
      if (!visit(run)) return;
    }
    column += at;
  }
}

void LineRuns::Walk(const text::TextBuffer& buffer, std::size_t line, std::size_t fromColumn,
                    const std::function<bool(const Run&)>& visit) {
  const Checkpoint start = StartFor(buffer, line, fromColumn, 0);
  WalkFrom(buffer, line, start, [&](const Run& run) {
    // Runs wholly before fromColumn are skipped; the walk may have started at a checkpoint well
    // before it.
    if (run.column + run.length <= fromColumn && run.length > 0) return true;
    return visit(run);
  });
}

void LineRuns::WalkFromX(const text::TextBuffer& buffer, std::size_t line, qreal fromX,
                         const std::function<bool(const Run&)>& visit) {
  const Checkpoint start = StartFor(buffer, line, static_cast<std::size_t>(-1), fromX);
  WalkFrom(buffer, line, start, [&](const Run& run) {
    // Runs that end at or left of fromX are skipped.
    if (run.x + run.width <= fromX) return true;
    return visit(run);
  });
}

// Past the end of the line every run takes the first branch, so x is the end of the last run; an
// empty line gives the checkpoint's x, 0.
qreal LineRuns::X(const text::TextBuffer& buffer, std::size_t line, std::size_t column) {
  const Checkpoint start = StartFor(buffer, line, column, 0);
  qreal x = start.x;
  WalkFrom(buffer, line, start, [&](const Run& run) {
    if (column >= run.column + run.length) {
      x = run.x + run.width;
      return true;
    }
    const std::size_t inside = column - run.column;
    if (inside == 0) {
      x = run.x;
    } else if (run.kind == RunKind::Text) {
      // Inside a text run, the width of its first inside units measured alone.
      x = run.x + metrics_.horizontalAdvance(run.shown.left(static_cast<qsizetype>(inside)));
    } else {
      x = run.x + run.width;
    }
    return false;
  });
  return x;
}

std::size_t LineRuns::ColumnAt(const text::TextBuffer& buffer, std::size_t line, qreal x) {
  const std::size_t length = buffer.LineEnd(line) - buffer.LineStart(line);
  // With x past every run the walk finds nothing, and the line's end stays the answer.
  if (x <= 0) return 0;
  std::size_t column = length;
  WalkFromX(buffer, line, x, [&](const Run& run) {
    const qreal dx = x - run.x;
    if (run.kind != RunKind::Text) {
      // A tab or placeholder is one unit: the left half of its box goes before it, the right half
      // after. Example: a tab at x 100 of width 60 with x = 140 gives dx 40, not under 30, so the
      // column after it.
      column = dx < run.width / 2 ? run.column : run.column + run.length;
      return false;
    }
    // The first prefix that reaches x, or the one before it if that lies nearer.
    qsizetype low = 0;
    qsizetype high = static_cast<qsizetype>(run.length);
    while (low < high) {
      const qsizetype mid = (low + high) / 2;
      // Binary search for the shortest prefix whose width reaches dx: with 10 px letters and dx =
      // 14 it ends at 2.
      if (metrics_.horizontalAdvance(run.shown.left(mid)) < dx) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    qsizetype best = low;
    if (best > 0) {
      qsizetype previous = best - 1;
      if (previous > 0 && run.shown.at(previous).isLowSurrogate()) --previous;
      const qreal before = metrics_.horizontalAdvance(run.shown.left(previous));
      const qreal after = metrics_.horizontalAdvance(run.shown.left(best));
      // Prefix widths 10 and 20 with dx = 14: 4 is under 6, so the caret goes after one letter;
      // previous steps back over a low surrogate so it never splits a pair.
      if (dx - before < after - dx) best = previous;
    }
    // A stop between the halves of a pair moves to after the pair.
    if (best > 0 && best < run.shown.size() && run.shown.at(best).isLowSurrogate()) ++best;
    column = run.column + static_cast<std::size_t>(best);
    return false;
  });
  return column;
}

qreal LineRuns::Width(const text::TextBuffer& buffer, std::size_t line) {
  const std::size_t length = buffer.LineEnd(line) - buffer.LineStart(line);
  qreal width = 0;
  // Starts at the run holding the last unit, so a long line is read only from its nearest
  // checkpoint; an empty line has no runs and width 0.
  Walk(buffer, line, length == 0 ? 0 : length - 1, [&](const Run& run) {
    width = run.x + run.width;
    return true;
  });
  return width;
}

}  // namespace win::qt::text_view
