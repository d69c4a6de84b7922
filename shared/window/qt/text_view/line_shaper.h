#pragma once
// The Qt face's layout of a line or stretch: QTextLayout does the shaping, bidi reordering and
// hit-testing; QTextBoundaryFinder gives cluster and word stops. Characters the core shows as
// placeholders reach the shaper as a white square, drawn invisible and widened to their labelled
// box, so offsets in the layout stay those of the document.

#include <QFont>
#include <QList>
#include <QPalette>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "text_view/line_layout.h"

class QPainter;

namespace win::qt::text_view {

using ::win::text_view::CaretPlace;
using ::win::text_view::Direction;

class QtLineLayout : public ::win::text_view::LineLayout {
 public:
  // The tab stop distance the text box has always had: every 80 pixels from the text's start.
  static constexpr qreal kTabStop = 80;

  QtLineLayout(std::u16string_view text, Direction base,
               const ::win::text_view::PreEditPlace* preEdit,
               const QList<QTextLayout::FormatRange>& preEditFormats, const QFont& font,
               const QFont& small);

  double Width() const override;
  CaretPlace XOf(std::size_t position) const override;
  CaretPlace PreEditX(std::size_t cursor) const override;
  std::size_t PositionAt(double x) const override;
  std::size_t NextCursor(std::size_t position) const override;
  std::size_t PreviousCursor(std::size_t position) const override;
  std::size_t NextWordStart(std::size_t position) const override;
  std::size_t PreviousWordStart(std::size_t position) const override;
  Span WordAround(std::size_t position) const override;
  std::vector<::win::text_view::VisualRun> Runs() const override;

  // Left and right of the cluster at the position as shown (a zero-width one has left == right).
  std::pair<qreal, qreal> ClusterExtent(std::size_t position) const;

  struct Colours {
    QColor text;
    QColor placeholder;
    QColor highlight;
    QColor highlightedText;
  };
  // Draws at `origin` (the left of the stretch, its line's top; the baseline `ascent` below),
  // with [selectFrom, selectTo) of its own positions highlighted.
  void Draw(QPainter& painter, QPointF origin, qreal ascent, qreal height, std::size_t selectFrom,
            std::size_t selectTo, const Colours& colours) const;

 private:
  int Shown(std::size_t position) const;  // a position in the text as laid out, pre-edit and all
  std::size_t FromShown(int shown) const;
  bool IsCursor(std::size_t position) const;
  Direction DirectionAt(std::size_t position) const;

  std::u16string text_;
  Direction base_;
  std::size_t preEditAt_ = 0;
  std::size_t preEditLength_ = 0;
  QFont small_;
  QTextLayout layout_;
  // For each position 0..length: bit 0 a cluster boundary, bit 1 a word boundary, bit 2 the
  // start of a word.
  std::vector<unsigned char> stops_;
  struct Placeholder {
    std::size_t at;
    std::size_t length;
    QString label;
  };
  std::vector<Placeholder> placeholders_;
};

class QtLineShaper : public ::win::text_view::LineShaper {
 public:
  explicit QtLineShaper(const QFont& font) { SetFont(font); }
  void SetFont(const QFont& font);
  const QFont& Font() const { return font_; }
  // The formats of the pre-edit being composed, positions from its start.
  void SetPreEditFormats(QList<QTextLayout::FormatRange> formats) {
    preEditFormats_ = std::move(formats);
  }

  std::unique_ptr<::win::text_view::LineLayout> Lay(
      std::u16string_view text, Direction base,
      const ::win::text_view::PreEditPlace* preEdit) override;
  Direction BaseDirection(std::u16string_view lineStart) override;
  bool IsClusterBoundary(std::u16string_view around, std::size_t at) override;
  double AverageAdvance() override;

 private:
  QFont font_;
  QFont small_;
  // Measured when first asked: measuring while the program builds its first window would wait
  // for the font lookups made beside it.
  std::optional<double> average_;
  QList<QTextLayout::FormatRange> preEditFormats_;
};

}  // namespace win::qt::text_view
