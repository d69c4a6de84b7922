// What the text view answers a screen reader for paragraphs and for very long lines. (What it
// tells of its caret and text is tested over the accessibility bus, tests/atspi: the toolkit
// tells nothing while no bridge is active, as on the offscreen platform.)

#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/text_view/text_view.h"

namespace {

using win::qt::text_view::TextView;

class TextViewRead : public testing::Test {
 protected:
  void SetUp() override {
    view = new TextView(&top);
    top.resize(400, 300);
    view->setGeometry(top.rect());
    top.show();
  }
  QAccessibleTextInterface* Text() {
    return QAccessible::queryAccessibleInterface(view)->textInterface();
  }

  QWidget top;
  TextView* view = nullptr;
};

struct Segment {
  int start = -1;
  int end = -1;
  QString text;
};

Segment At(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType boundary) {
  Segment segment;
  segment.text = text->textAtOffset(offset, boundary, &segment.start, &segment.end);
  return segment;
}

TEST_F(TextViewRead, ParagraphsAreLinesWithTheirBreaks) {
  view->SetText(u"First line.\r\nSecond\rthird\n");
  QAccessibleTextInterface* text = Text();
  ASSERT_NE(text, nullptr);
  const struct {
    int offset;
    const char* paragraph;
  } rows[] = {{0, "First line.\r\n"},
              {12, "First line.\r\n"},
              {13, "Second\r"},
              {20, "third\n"},
              {26, ""},
              {-1, ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offset);
    EXPECT_EQ(At(text, row.offset, QAccessible::ParagraphBoundary).text,
              QString::fromUtf8(row.paragraph));
    EXPECT_EQ(At(text, row.offset, QAccessible::LineBoundary).text,
              QString::fromUtf8(row.paragraph));
  }
}

// A line far longer than a screen is read in pieces: each answer is short, the pieces follow
// one another without a gap, and none cuts a surrogate pair.
TEST_F(TextViewRead, AVeryLongLineIsReadInPiecesThatTileIt) {
  std::u16string line;
  while (line.size() < 100000) line += u"word \U0001F600 ";
  view->SetText(line + u"\nnext");
  QAccessibleTextInterface* text = Text();
  const QString whole = QString::fromStdU16String(line + u"\n");
  int next = 0;
  std::vector<int> cuts;
  while (next < whole.size()) {
    const Segment at = At(text, next, QAccessible::LineBoundary);
    ASSERT_EQ(at.start, next);
    ASSERT_GT(at.end, at.start);
    ASSERT_LE(at.end - at.start, (1 << 14) + 1);
    ASSERT_EQ(at.text, whole.mid(at.start, at.end - at.start));
    next = at.end;
    cuts.push_back(next);
  }
  EXPECT_EQ(next, whole.size());
  EXPECT_GE(cuts.size(), std::size_t{100000 >> 14});
  // Around each cut, every boundary answers with the text it claims and keeps pairs whole.
  for (const int cut : cuts) {
    for (QAccessible::TextBoundaryType boundary :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
      for (int offset = std::max(0, cut - 3); offset < std::min<int>(whole.size(), cut + 3);
           ++offset) {
        const Segment at = At(text, offset, boundary);
        SCOPED_TRACE(testing::Message() << "boundary " << boundary << " at " << offset);
        ASSERT_LE(at.start, offset);
        ASSERT_GT(at.end, offset);
        ASSERT_EQ(at.text, whole.mid(at.start, at.end - at.start));
        ASSERT_FALSE(at.text.front().isLowSurrogate());
        ASSERT_FALSE(at.text.back().isHighSurrogate());
      }
    }
  }
}

}  // namespace
