#include "print_item_pages.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <string_view>

#include "line_splitter.h"

namespace win {
namespace {

QString LineText(std::u16string_view units) {
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

// Where the next line goes, from one line of the document to the next.
class PageCursor {
 public:
  PageCursor(QPainter& painter, QPagedPaintDevice& device)
      : painter_(painter),
        device_(device),
        pageWidth_(device.width()),
        pageHeight_(device.height()) {
    wrapping_.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  }

  // Returns false when the device could not start a new page.
  bool DrawLine(std::u16string_view text, const QFont& font) {
    // Measured against the printer itself, so that the wrapping matches what it prints.
    QTextLayout layout(LineText(text), font, &device_);
    layout.setTextOption(wrapping_);
    layout.beginLayout();
    qreal top = 0;
    // An empty text still gets one (empty) line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(pageWidth_);
      line.setLeadingIncluded(true);
      line.setPosition(QPointF(0, top));
      top += line.height();
    }
    layout.endLayout();

    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      // A line taller than a whole page still gets a page of its own rather than none.
      if (y_ > 0 && y_ + line.height() > pageHeight_) {
        if (!device_.newPage()) return false;
        y_ = 0;
      }
      line.draw(&painter_, QPointF(0, y_ - line.y()));
      y_ += line.height();
    }
    return true;
  }

 private:
  QPainter& painter_;
  QPagedPaintDevice& device_;
  const qreal pageWidth_;
  const qreal pageHeight_;
  QTextOption wrapping_;
  qreal y_ = 0;
};

}  // namespace

bool DrawOnPages(QPainter& painter, QPagedPaintDevice& device,
                 const std::vector<PrintItem>& items) {
  const QFont defaultFont = painter.font();
  PageCursor cursor(painter, device);

  for (const PrintItem& item : items) {
    QFont font = defaultFont;
    if (item.points > 0) font.setPointSizeF(item.points);
    bool paged = true;
    printing::LineSplitter lines([&](std::u16string_view line) {
      paged = cursor.DrawLine(line, font);
      return paged;
    });
    // A reader that gives up early on its own leaves the text it gave to be printed.
    item.read([&lines](std::u16string_view stretch) { return lines.Append(stretch); });
    if (!paged || !lines.Finish()) return false;
  }
  return true;
}

}  // namespace win
