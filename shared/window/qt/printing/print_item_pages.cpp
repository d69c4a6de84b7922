#include "print_item_pages.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <string_view>

#include "text/storage_form.h"

namespace win {
namespace {

// CR LF, LF and CR all end a line, as they do on screen. In the storage form, as in UTF-8, a CR
// or LF byte is always that character.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

QString LineText(std::string_view storage) {
  const std::u16string units = text::FromStorageForm(storage);
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

}  // namespace

bool DrawOnPages(QPainter& painter, QPagedPaintDevice& device,
                 const std::vector<PrintItem>& items) {
  const qreal pageWidth = device.width();
  const qreal pageHeight = device.height();
  const QFont defaultFont = painter.font();
  QTextOption wrapping;
  wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

  qreal y = 0;
  for (const PrintItem& item : items) {
    QFont font = defaultFont;
    if (item.points > 0) font.setPointSizeF(item.points);
    for (const std::string_view line : SplitLines(item.text)) {
      // Measured against the printer itself, so that the wrapping matches what it prints.
      QTextLayout layout(LineText(line), font, &device);
      layout.setTextOption(wrapping);
      layout.beginLayout();
      qreal top = 0;
      // An empty text still gets one (empty) line.
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(pageWidth);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, top));
        top += line.height();
      }
      layout.endLayout();

      for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A line taller than a whole page still gets a page of its own rather than none.
        if (y > 0 && y + line.height() > pageHeight) {
          if (!device.newPage()) return false;
          y = 0;
        }
        line.draw(&painter, QPointF(0, y - line.y()));
        y += line.height();
      }
    }
  }
  return true;
}

}  // namespace win
