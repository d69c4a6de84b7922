// The compact form the engine stores text in: every UTF-16 sequence comes back, valid UTF-8 is
// taken as it is, and anything else is refused without losing the caller's bytes.

#include <gtest/gtest.h>

#include <string>

#include "text/storage_form.h"
#include "text/text_buffer.h"

namespace {

TEST(StorageForm, EveryUnitSequenceRoundTrips) {
  const std::u16string texts[] = {u"plain",
                                  u"\xD83D",
                                  u"\xDE00\xD83D",
                                  u"\U0001F600\xD83D\xD83D",
                                  u"\xDC80\xDCFF",
                                  u"\uFEFF\uFFFE",
                                  std::u16string(u"\0\r\n", 3)};
  for (const std::u16string& text : texts) {
    EXPECT_EQ(text::FromStorageForm(text::ToStorageForm(text)), text);
  }
}

TEST(StorageForm, IsUtf8ForValidTextAndKeepsPairsCutBetweenAppends) {
  EXPECT_EQ(text::ToStorageForm(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(text::ToStorageForm(u"\xDC80"), "\xED\xB2\x80");

  text::StorageWriter writer;
  writer.Append(u"a\xD83D");
  writer.Append(u"\xDE00");
  writer.Append(u"\xD83D");
  EXPECT_EQ(writer.Finish(), "a\xF0\x9F\x98\x80\xED\xA0\xBD");
}

TEST(StorageForm, LoadRefusesWhatIsNotStorageFormAndKeepsTheBytes) {
  const std::string bad[] = {
      "\xC0\x80",                                 // overlong
      "\xF5\x80\x80\x80",                         // past U+10FFFF
      "ab\xE2\x82",                               // cut short at the end
      "\x80",                                     // continuation without a lead
      "\xF4\x90\x80\x80",                         // past U+10FFFF through the second byte
      std::string(4096, 'a') + "\x80",            // stray continuation where a block starts
      std::string(4095, 'a') + "\xE2\x82" + "a",  // sequence cut across a block boundary
  };
  for (const std::string& bytes : bad) {
    std::string kept = bytes;
    EXPECT_FALSE(text::TextBuffer::FromStorage(std::move(kept), {2}).has_value());
    EXPECT_EQ(kept, bytes);
  }
}

TEST(StorageForm, LoadAcceptsSequencesAcrossBlocksAndThreads) {
  std::u16string text;
  for (int i = 0; i < 3000; ++i) text += i % 7 == 0 ? u"\U0001F600\r" : u"\u20ACa\n";
  for (unsigned threads : {1u, 3u, 8u}) {
    std::optional<text::TextBuffer> buffer =
        text::TextBuffer::FromStorage(text::ToStorageForm(text), {threads});
    ASSERT_TRUE(buffer.has_value()) << threads << " threads";
    EXPECT_EQ(buffer->Text(), text);
    EXPECT_EQ(buffer->LineCount(), 3001u);
    EXPECT_EQ(buffer->Position(text.size() - 1).line, 2999u);
  }
}

}  // namespace
