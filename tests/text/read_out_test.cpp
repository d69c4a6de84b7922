// Reading the text out in chunks, as Save and Print do, without one copy of the whole.

#include <gtest/gtest.h>

#include <string>

#include "text/text_buffer.h"

namespace {

TEST(ReadOut, ChunksJoinToTheTextAndCoverEditsAndRanges) {
  std::u16string expected;
  for (int i = 0; i < 40000; ++i) expected += i % 3 == 0 ? u"line \u00E9\r\n" : u"\U0001F600x\n";
  text::TextBuffer buffer(expected);
  buffer.Replace({100, 5}, u"inserted", text::EditKind::Paste);
  expected.replace(100, 5, u"inserted");
  buffer.Replace({expected.size() - 3, 3}, u"", text::EditKind::Command);
  expected.erase(expected.size() - 3);

  std::u16string joined;
  int chunks = 0;
  EXPECT_TRUE(buffer.ReadAll([&](std::u16string_view chunk) {
    joined.append(chunk);
    ++chunks;
    return true;
  }));
  EXPECT_EQ(joined, expected);
  EXPECT_GT(chunks, 1);

  // A range that starts and ends inside surrogate pairs.
  const std::size_t start = expected.find(u'\xDE00');
  const std::size_t end = expected.find(u'\xD83D', start + 10) + 1;
  EXPECT_EQ(buffer.Text({start, end - start}), expected.substr(start, end - start));
}

TEST(ReadOut, VisitorCanStopIt) {
  const text::TextBuffer buffer(std::u16string(300000, u'a'));
  int chunks = 0;
  EXPECT_FALSE(buffer.ReadAll([&](std::u16string_view) { return ++chunks < 2; }));
  EXPECT_EQ(chunks, 2);
}

}  // namespace
