// What one Undo takes back: a run of typing, a run of deleting keys, one paste, one command.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text/text_buffer.h"

namespace {

using text::EditKind;

// Each key is a zero-length Replace at the unit just past the previous key, so the keys stay
// contiguous and can join one typing run.
void Type(text::TextBuffer& buffer, std::size_t at, std::u16string_view keys) {
  for (const char16_t key : keys) {
    buffer.Replace({at++, 0}, std::u16string_view(&key, 1), EditKind::Typing);
  }
}

TEST(UndoGrouping, RunOfTypingIsOneStepAndACaretMoveEndsIt) {
  text::TextBuffer buffer(u"[]");
  Type(buffer, 1, u"abc");
  buffer.EndTypingRun();
  Type(buffer, 4, u"de");
  EXPECT_EQ(buffer.Text(), u"[abcde]");
  // Undo returns where the undone step now sits: the two keys typed at 4 are gone, leaving an
  // empty range at 4.
  EXPECT_EQ(buffer.Undo(), (text::Range{4, 0}));
  EXPECT_EQ(buffer.Text(), u"[abc]");
  EXPECT_EQ(buffer.Undo(), (text::Range{1, 0}));
  EXPECT_EQ(buffer.Text(), u"[]");
  EXPECT_FALSE(buffer.Undo().has_value());
  // Redo returns the range it put back: "abc", three units from 1.
  EXPECT_EQ(buffer.Redo(), (text::Range{1, 3}));
  EXPECT_EQ(buffer.Text(), u"[abc]");
}

// Trace: "xy" plus "abc" gives "xyabc"; Backspace at 4 gives "xyab"; at 3 gives "xya"; deleting at
// 1 gives "xa".
TEST(UndoGrouping, DeletionAfterTypingIsAStepOfItsOwn) {
  text::TextBuffer buffer(u"xy");
  Type(buffer, 2, u"abc");
  buffer.Replace({4, 1}, u"", EditKind::Deletion);  // Backspace
  // This deletion ends at 4, where the previous one started, so the two form one step.
  buffer.Replace({3, 1}, u"", EditKind::Deletion);
  buffer.Replace({1, 1}, u"", EditKind::Deletion);  // elsewhere: a new step
  EXPECT_EQ(buffer.Text(), u"xa");
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"xya");
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"xyabc");
  buffer.Undo();
  EXPECT_EQ(buffer.Text(), u"xy");
}

// Trace: "one", then "two" at 3, then "!", then a grouped command turning "one" into "1" and "two"
// into "2" gives "12!". There are four steps, since the second paste joins nothing.
TEST(UndoGrouping, EachPasteAndCommandIsOneStepAndTypingAfterThemStartsAnother) {
  text::TextBuffer buffer;
  buffer.Replace({0, 0}, u"one", EditKind::Paste);
  buffer.Replace({3, 0}, u"two", EditKind::Paste);
  Type(buffer, 6, u"!");
  buffer.BeginStep();
  buffer.Replace({0, 3}, u"1", EditKind::Command);
  buffer.Replace({1, 3}, u"2", EditKind::Command);
  buffer.EndStep();
  EXPECT_EQ(buffer.Text(), u"12!");
  const char16_t* expected[] = {u"onetwo!", u"onetwo", u"one", u""};
  for (const char16_t* text : expected) {
    ASSERT_TRUE(buffer.Undo().has_value());
    EXPECT_EQ(buffer.Text(), text);
  }
  EXPECT_FALSE(buffer.CanUndo());
}

// Pasting "c" after an undo clears redo, so the undone "b" cannot return.
TEST(UndoGrouping, NewEditDropsRedo) {
  text::TextBuffer buffer(u"a");
  buffer.Replace({1, 0}, u"b", EditKind::Paste);
  buffer.Undo();
  ASSERT_TRUE(buffer.CanRedo());
  buffer.Replace({0, 0}, u"c", EditKind::Paste);
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_FALSE(buffer.Redo().has_value());
  EXPECT_EQ(buffer.Text(), u"ca");
}

}  // namespace

// The one stretch an undo or redo changed, as screen readers are told of it: the text around it
// is the same before and after, also for a step of several edits apart from each other.
TEST(UndoGrouping, LastStepSpanHoldsEverythingTheStepChanged) {
  // The expected span is for undo; on redo, removed and inserted swap.
  struct Case {
    const char* name;
    std::function<void(text::TextBuffer&)> edit;
    text::TextBuffer::StepSpan undone;
  };
  const Case cases[] = {
      {"typing run", [](text::TextBuffer& b) { Type(b, 3, u"abc"); }, {3, 3, 0}},
      {"replace",
       [](text::TextBuffer& b) {
         b.Replace({1, 4}, u"XY", EditKind::Paste);
       },
       {1, 2, 4}},
      {"move forward",
       [](text::TextBuffer& b) {
         b.BeginStep();
         b.Replace({1, 2}, u"", EditKind::Command);
         b.Replace({6, 0}, u"12", EditKind::Command);
         b.EndStep();
       },
       {1, 7, 7}},
      {"move backward",
       [](text::TextBuffer& b) {
         b.BeginStep();
         b.Replace({6, 2}, u"", EditKind::Command);
         b.Replace({0, 0}, u"67", EditKind::Command);
         b.EndStep();
       },
       {0, 8, 8}},
  };
  // Each case starts from the same ten digits. For "move forward" the edits give "0345671289", and
  // undo changes "3456712" back to "1234567": seven units at 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text::TextBuffer buffer(u"0123456789");
    c.edit(buffer);
    const std::u16string edited = buffer.Text();
    // Undo runs first, so the redo that follows replays the case's edit.
    for (bool undo : {true, false}) {
      const std::u16string before = buffer.Text();
      ASSERT_TRUE(undo ? buffer.Undo().has_value() : buffer.Redo().has_value());
      const std::u16string after = buffer.Text();
      const text::TextBuffer::StepSpan span = buffer.LastStepSpan();
      // Outside the span, before and after must match: the prefix up to start, and the suffix past
      // start+removed in before.
      EXPECT_EQ(after, before.substr(0, span.start) + after.substr(span.start, span.inserted) +
                           before.substr(span.start + span.removed));
      if (undo) {
        EXPECT_EQ(span.start, c.undone.start);
        EXPECT_EQ(span.removed, c.undone.removed);
        EXPECT_EQ(span.inserted, c.undone.inserted);
      } else {
        EXPECT_EQ(after, edited);
        EXPECT_EQ(span.removed, c.undone.inserted);
        EXPECT_EQ(span.inserted, c.undone.removed);
      }
    }
  }
}
