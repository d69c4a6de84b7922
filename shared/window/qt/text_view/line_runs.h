#pragma once
// How a line of the engine's text is laid out in one row without wrapping: runs of plain text
// shaped by the font, tabs to the next stop, and control and format characters as small
// visible placeholders. X positions of a long line are remembered at checkpoints, so placing
// the caret or painting the visible stretch of a line of a million characters reads only a
// few hundred of them.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "text/text_buffer.h"

namespace win::qt::text_view {

enum class RunKind { Text, Tab, Placeholder };

struct Run {
  RunKind kind = RunKind::Text;
  std::size_t column = 0;  // code units from the line's start
  std::size_t length = 0;
  qreal x = 0;  // from the line's start, in device-independent pixels
  qreal width = 0;
  QString shown;  // what is drawn: the text itself, or a placeholder's label
};

// The label of a character that must not reach the shaper (it would vanish, reorder the line
// or break it), or an empty string for an ordinary character. Tab, CR and LF are not shown.
QString PlaceholderFor(char16_t c);

class LineRuns {
 public:
  // The tab stop distance the text box has always had: every 80 pixels from the text's start.
  static constexpr qreal kTabStop = 80;

  explicit LineRuns(const QFont& font);
  void SetFont(const QFont& font);
  const QFont& PlaceholderFont() const { return small_; }

  // Runs of the line from the one that holds `fromColumn` (or, with a negative column, from
  // the one under `fromX`) until `visit` returns false or the line ends.
  void Walk(const text::TextBuffer& buffer, std::size_t line, std::size_t fromColumn,
            const std::function<bool(const Run&)>& visit);
  void WalkFromX(const text::TextBuffer& buffer, std::size_t line, qreal fromX,
                 const std::function<bool(const Run&)>& visit);

  qreal X(const text::TextBuffer& buffer, std::size_t line, std::size_t column);
  // The caret stop nearest to x on the line.
  std::size_t ColumnAt(const text::TextBuffer& buffer, std::size_t line, qreal x);
  qreal Width(const text::TextBuffer& buffer, std::size_t line);

  // An edit that stayed inside one line keeps what lies before it; any other forgets all.
  void Forget(std::size_t line, std::size_t column);
  void ForgetAll();

 private:
  struct Checkpoint {
    std::size_t column;
    qreal x;
  };
  struct Remembered {
    std::vector<Checkpoint> points{{0, 0}};
  };
  Checkpoint StartFor(const text::TextBuffer& buffer, std::size_t line, std::size_t column,
                      qreal x);
  void WalkFrom(const text::TextBuffer& buffer, std::size_t line, Checkpoint start,
                const std::function<bool(const Run&)>& visit);

  QFont font_;
  QFont small_;
  QFontMetricsF metrics_;
  QFontMetricsF smallMetrics_;
  std::unordered_map<std::size_t, Remembered> lines_;
};

}  // namespace win::qt::text_view
