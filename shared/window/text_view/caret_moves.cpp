/*
 * Finds where a caret may stand and where word moves, double-clicks and Enter's line break take
 * it, over a TextBuffer's code units. The word functions snap through SnapToStop so no result
 * splits a CR LF or a surrogate pair, and a word move crosses one run of a class together with the
 * spaces beside it. DocumentBreak caches the totals of CountLineBreaks and patches them in Replace
 * from the units around each edit, until Forget drops them.
 */
#include "text_view/caret_moves.h"

#include <algorithm>

namespace win::text_view {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

enum class CharClass { Space, Word, Punctuation, LineBreak };

// Only ASCII splits into word characters and punctuation; any other unit from U+0080 up, bar the
// listed spaces, is a word character.
CharClass ClassOf(char16_t c) {
  if (c == u'\r' || c == u'\n') return CharClass::LineBreak;
  if (c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A))
    return CharClass::Space;
  if (c < 0x80) {
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                       (c >= u'A' && c <= u'Z') || c == u'_';
    return alnum ? CharClass::Word : CharClass::Punctuation;
  }
  return CharClass::Word;
}

}  // namespace

// Offsets at or past the end give the length; inside a pair the offset moves back one, so in
// "a\r\nb" offset 2 becomes 1.
std::size_t SnapToStop(const text::TextBuffer& buffer, std::size_t offset) {
  const std::size_t length = buffer.Length();
  if (offset >= length) return length;
  if (offset == 0) return 0;
  const char16_t before = buffer.At(offset - 1);
  const char16_t after = buffer.At(offset);
  if ((before == u'\r' && after == u'\n') || (IsHigh(before) && IsLow(after))) return offset - 1;
  return offset;
}

std::size_t NextStop(const text::TextBuffer& buffer, std::size_t offset) {
  const std::size_t length = buffer.Length();
  if (offset >= length) return length;
  const char16_t c = buffer.At(offset);
  if (offset + 1 < length) {
    const char16_t next = buffer.At(offset + 1);
    if ((c == u'\r' && next == u'\n') || (IsHigh(c) && IsLow(next))) return offset + 2;
  }
  return offset + 1;
}

// One unit back, then snapped: from 3 in "a\r\nb" it lands on 1, before the whole pair.
std::size_t PreviousStop(const text::TextBuffer& buffer, std::size_t offset) {
  offset = std::min(offset, buffer.Length());
  if (offset == 0) return 0;
  return SnapToStop(buffer, offset - 1);
}

// From 0 in "foo  bar" the word run ends at 3 and the spaces at 5; a break is one stop, so from 3
// in "foo\r\nbar" the result is 5.
std::size_t NextWordStart(const text::TextBuffer& buffer, std::size_t offset) {
  const std::size_t length = buffer.Length();
  std::size_t at = SnapToStop(buffer, offset);
  if (at >= length) return length;
  const CharClass first = ClassOf(buffer.At(at));
  if (first == CharClass::LineBreak) return NextStop(buffer, at);
  if (first != CharClass::Space) {
    while (at < length && ClassOf(buffer.At(at)) == first) ++at;
  }
  while (at < length && ClassOf(buffer.At(at)) == CharClass::Space) ++at;
  return SnapToStop(buffer, at);
}

std::size_t PreviousWordStart(const text::TextBuffer& buffer, std::size_t offset) {
  std::size_t at = SnapToStop(buffer, offset);
  const std::size_t from = at;
  while (at > 0 && ClassOf(buffer.At(at - 1)) == CharClass::Space) --at;
  if (at == 0) return 0;
  const CharClass last = ClassOf(buffer.At(at - 1));
  // With spaces skipped the caret stops just past the break; without, PreviousStop crosses it, so
  // from 5 in "foo\r\nbar" the caret goes to 3.
  if (last == CharClass::LineBreak) return at == from ? PreviousStop(buffer, at) : at;
  while (at > 0 && ClassOf(buffer.At(at - 1)) == last) --at;
  return SnapToStop(buffer, at);
}

text::Range WordAt(const text::TextBuffer& buffer, std::size_t offset) {
  const std::size_t length = buffer.Length();
  std::size_t at = SnapToStop(buffer, offset);
  // A click past the end of a line's text lands on the line break: take the word before it.
  if (at == length || ClassOf(buffer.At(at)) == CharClass::LineBreak) {
    if (at == 0 || ClassOf(buffer.At(at - 1)) == CharClass::LineBreak) return {at, 0};
    --at;
  }
  const CharClass kind = ClassOf(buffer.At(at));
  std::size_t start = at;
  std::size_t end = at + 1;
  while (start > 0 && ClassOf(buffer.At(start - 1)) == kind) --start;
  while (end < length && ClassOf(buffer.At(end)) == kind) ++end;
  start = SnapToStop(buffer, start);
  end = SnapToStop(buffer, end) == end ? end : NextStop(buffer, end - 1);
  return {start, end - start};
}

// Each break is counted by its first unit: a CR waits as pendingCr for the next unit, and an LF
// counts alone only after a unit other than CR, even one just before the range. All of "\r\n\r"
// gives one crlf and one cr.
LineBreakCounts CountLineBreaks(const text::TextBuffer& buffer, text::Range range) {
  const std::size_t length = buffer.Length();
  const std::size_t start = std::min(range.start, length);
  const std::size_t end = std::min(range.End(), length);
  LineBreakCounts counts;
  if (start >= end) return counts;
  char16_t previous = start > 0 ? buffer.At(start - 1) : u'\0';
  bool pendingCr = false;
  buffer.Read({start, end - start}, [&](std::u16string_view chunk) {
    for (const char16_t c : chunk) {
      if (pendingCr) {
        if (c == u'\n') {
          ++counts.crlf;
        } else {
          ++counts.cr;
        }
        pendingCr = false;
      }
      if (c == u'\r') {
        pendingCr = true;
      } else if (c == u'\n' && previous != u'\r') {
        ++counts.lf;
      }
      previous = c;
    }
    return true;
  });
  // A CR on the last unit looks one unit past the end, so a CR LF split between two ranges counts
  // once, in the first.
  if (pendingCr) {
    if (end < length && buffer.At(end) == u'\n') {
      ++counts.crlf;
    } else {
      ++counts.cr;
    }
  }
  return counts;
}

LineBreakCounts operator+(LineBreakCounts a, const LineBreakCounts& b) {
  a.crlf += b.crlf;
  a.cr += b.cr;
  a.lf += b.lf;
  return a;
}

LineBreakCounts operator-(LineBreakCounts a, const LineBreakCounts& b) {
  a.crlf -= b.crlf;
  a.cr -= b.cr;
  a.lf -= b.lf;
  return a;
}

std::u16string_view MostFrequentBreak(const LineBreakCounts& counts) {
  // Ties go to CR LF, then LF before CR: 2 crlf, 3 lf and 3 cr give "\n".
  if (counts.crlf >= counts.lf && counts.crlf >= counts.cr) return u"\r\n";
  return counts.lf >= counts.cr ? std::u16string_view(u"\n") : std::u16string_view(u"\r");
}

std::u16string_view DocumentBreak::Of(const text::TextBuffer& buffer) {
  if (!counts_) counts_ = CountLineBreaks(buffer, {0, buffer.Length()});
  return MostFrequentBreak(*counts_);
}

text::Range WithinText(const text::TextBuffer& buffer, text::Range range) {
  const std::size_t length = buffer.Length();
  range.start = std::min(range.start, length);
  range.length = std::min(range.length, length - range.start);
  return range;
}

ViewEdit DocumentBreak::Replace(text::TextBuffer& buffer, text::Range range,
                                std::u16string_view text, text::EditKind kind) {
  ViewEdit edit;
  edit.at = buffer.Position(range.start);
  // Taken before the edit: true when the replaced range starts and ends on one line and the new
  // text holds no CR or LF.
  const bool oneLine = buffer.Position(range.End()).line == edit.at.line &&
                       text.find_first_of(u"\r\n") == std::u16string_view::npos;
  const std::size_t linesBefore = buffer.LineCount();
  if (counts_) {
    // One unit either side, so a CR and an LF that meet or part at the edges are counted right.
    const auto around = [&buffer](text::Range r) {
      const std::size_t from = r.start > 0 ? r.start - 1 : 0;
      return CountLineBreaks(buffer, {from, std::min(buffer.Length(), r.End() + 1) - from});
    };
    // The old neighbourhood must be counted before Replace changes the text and the new one after,
    // around the range Replace reports; their difference updates the cache without a full recount.
    const LineBreakCounts before = around(range);
    edit.placed = buffer.Replace(range, text, kind);
    counts_ = *counts_ - before + around(edit.placed);
  } else {
    edit.placed = buffer.Replace(range, text, kind);
  }
  // Within one line and still lines lost or gained: the edit made a CR and an LF meet or part
  // at its edges ("\rx\n" less its x is one break).
  edit.withinLine = oneLine && buffer.LineCount() == linesBefore;
  return edit;
}

}  // namespace win::text_view
