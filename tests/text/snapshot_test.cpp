// A snapshot of the engine's text, read on another thread while the engine goes on being edited,
// as Save reads the document while the window keeps painting (and could keep editing).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "text/storage_form.h"
#include "text/text_buffer.h"

namespace {

std::u16string ReadOut(const text::TextSnapshot& snapshot, text::Range range) {
  std::u16string text;
  snapshot.Read(range, [&text](std::u16string_view chunk) {
    text.append(chunk);
    return true;
  });
  return text;
}

// Lines of ASCII, accents, pairs beyond U+FFFF and every kind of line break: a read-out has to
// cut chunks between all of them.
std::u16string MixedLines(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    text += i % 3 == 0 ? u"line \u00E9t\u00E9\r\n" : i % 3 == 1 ? u"\U0001F600 pair\n" : u"cr\r";
  }
  return text;
}

TEST(Snapshot, ReadOnAnotherThreadGivesTheTextOfItsMomentWhileTheBufferIsEdited) {
  std::string bytes = text::ToStorageForm(MixedLines(200'000));
  std::optional<text::TextBuffer> loaded = text::TextBuffer::FromStorage(std::move(bytes));
  ASSERT_TRUE(loaded);
  text::TextBuffer& buffer = *loaded;
  // Typing before the snapshot leaves a half-filled block that goes on taking keys after it.
  const std::u16string_view typed = u"typed \u00E9 \U0001F600 before\r";
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t units = typed[i] == u'\xD83D' ? 2 : 1;  // a key that gives a pair
    buffer.Replace({500 + i, 0}, typed.substr(i, units), text::EditKind::Typing);
    i += units;
  }
  buffer.Replace({9000, 40}, MixedLines(30), text::EditKind::Paste);
  const std::u16string expected = buffer.Text();
  const text::TextSnapshot snapshot = buffer.Snapshot();
  ASSERT_EQ(snapshot.Length(), expected.size());

  // The reader goes on until the editing has gone well under way, so the two surely overlap.
  // Relaxed: the counter must not order the reader's reads after the edits, or a thread checker
  // could miss a read of memory that an edit writes.
  std::atomic<std::size_t> edits{0};
  std::atomic<bool> reading{true};
  std::vector<std::string> faults;
  std::thread reader([&] {
    const std::size_t middle = expected.size() / 2;
    for (int round = 0; round < 3 || edits.load(std::memory_order_relaxed) < 3000; ++round) {
      if (ReadOut(snapshot, {0, expected.size()}) != expected) faults.push_back("whole text");
      // Ranges that start and end inside what was typed, in the block that was still taking
      // keys, one of them between the halves of a pair.
      if (ReadOut(snapshot, {509, 30'000}) != expected.substr(509, 30'000)) {
        faults.push_back("range from inside a typed pair");
      }
      for (int i = 0; i < 100; ++i) {
        if (ReadOut(snapshot, {503, 9}) != expected.substr(503, 9)) faults.push_back("typed");
      }
      if (ReadOut(snapshot, {middle, 70'000}) != expected.substr(middle, 70'000)) {
        faults.push_back("range in the middle");
      }
    }
    reading.store(false, std::memory_order_relaxed);
  });
  // Typing that fills many blocks (each key growing the block's index), pastes large and small,
  // deletions, undo and redo, for as long as the reader reads.
  const std::u16string paste = MixedLines(5000);
  for (std::size_t done = 0; reading.load(std::memory_order_relaxed); ++done) {
    buffer.Replace({510 + done % 7, 0}, done % 5 == 0 ? u"\u00E9" : u"k", text::EditKind::Typing);
    if (done % 97 == 0) buffer.Replace({done * 13 % 100'000, 20}, paste, text::EditKind::Paste);
    if (done % 101 == 0) buffer.Replace({400, 3000}, u"", text::EditKind::Deletion);
    if (done % 89 == 0) buffer.Undo();
    if (done % 178 == 0) buffer.Redo();
    edits.store(done + 1, std::memory_order_relaxed);
  }
  reader.join();
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_NE(buffer.Text(), expected) << "the buffer was edited meanwhile";
}

TEST(Snapshot, OutlivesItsBufferAndCopiesShareIt) {
  std::optional<text::TextSnapshot> snapshot;
  std::u16string expected;
  {
    text::TextBuffer buffer(MixedLines(1000));
    buffer.Replace({10, 0}, u"abc", text::EditKind::Typing);
    expected = buffer.Text();
    snapshot = buffer.Snapshot();
    buffer.Replace({0, buffer.Length()}, u"replaced", text::EditKind::Command);
  }
  const text::TextSnapshot copy = *snapshot;
  snapshot.reset();
  EXPECT_EQ(copy.Text(), expected);
}

TEST(Snapshot, ReadsRangesAndStopsWhenTold) {
  text::TextBuffer buffer(MixedLines(100'000));
  buffer.Replace({7, 0}, u"\U0001F600", text::EditKind::Typing);
  const std::u16string text = buffer.Text();
  const text::TextSnapshot snapshot = buffer.Snapshot();
  struct Case {
    const char* name;
    text::Range range;
  };
  const Case cases[] = {
      {"all", {0, text.size()}},
      {"inside the typed pair", {8, 2}},
      {"past the end", {text.size() - 5, 100}},
      {"start past the end", {text.size() + 1, 3}},
      {"empty", {40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t start = std::min(c.range.start, text.size());
    EXPECT_EQ(ReadOut(snapshot, c.range), text.substr(start, c.range.length));
  }
  int chunks = 0;
  EXPECT_FALSE(snapshot.ReadAll([&](std::u16string_view) { return ++chunks < 2; }));
  EXPECT_EQ(chunks, 2);
  EXPECT_EQ(text::TextSnapshot().Text(), u"");
}

// The block that was taking keys when the snapshot was made goes on taking them, and with them
// its index of units grows (and moves): a snapshot reads a piece in that block without the index,
// which only a thread checker sees it do (the bytes read are right either way).
TEST(Snapshot, ReadsInsideTheBlockStillTakingKeysWithoutItsGrowingIndex) {
  text::TextBuffer buffer(MixedLines(100));
  const std::u16string_view typed = u"\u00E9t\u00E9 typed ";
  for (std::size_t i = 0; i < typed.size(); ++i) {
    buffer.Replace({50 + i, 0}, typed.substr(i, 1), text::EditKind::Typing);
  }
  const std::u16string expected = buffer.Text();
  const text::TextSnapshot snapshot = buffer.Snapshot();

  std::atomic<bool> reading{true};
  std::atomic<std::size_t> keys{0};
  std::vector<std::string> faults;
  std::thread reader([&] {
    // Ranges that start and end inside the typed piece.
    for (int round = 0; round < 200 || keys.load(std::memory_order_relaxed) < 2000; ++round) {
      for (std::size_t start = 51; start < 50 + typed.size() - 1; ++start) {
        if (ReadOut(snapshot, {start, 2}) != expected.substr(start, 2)) {
          faults.push_back("at " + std::to_string(start));
        }
      }
    }
    reading.store(false, std::memory_order_relaxed);
  });
  // Keys into the same block (well within its room), a line break now and then, each accent
  // and every 256 bytes changing what the block keeps about itself.
  for (std::size_t done = 0; reading.load(std::memory_order_relaxed) && done < 20'000; ++done) {
    buffer.Replace({50 + typed.size() + done, 0}, done % 3 == 0 ? u"\u00E9" : u"\n",
                   text::EditKind::Typing);
    keys.store(done + 1, std::memory_order_relaxed);
  }
  reader.join();
  EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
