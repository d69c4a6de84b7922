#pragma once
// Keys and clicks on a text view with the anchor, caret, selected text and text they must
// leave, one table for the views of every window layer. Offsets count UTF-16 code units. Each
// case starts with its text loaded and the caret at 0. Standard C++ only: the Win32 tests
// include it too.

#include <array>
#include <cstddef>
#include <string_view>

namespace text_view_cases {

enum class Act {
  None,
  Home,
  End,
  Left,
  Right,
  ShiftLeft,
  ShiftRight,
  CtrlLeft,
  CtrlRight,
  Delete,
  Backspace,
  // Mouse clicks on the character that starts at `at`, on its left or right half as shown
  // (in a right-to-left run the right half is the side the character starts on).
  ClickLeftHalf,
  ClickRightHalf,
  ShiftClickRightHalf,
  DoubleClick,
  TripleClick,
};

struct Step {
  Act act = Act::None;
  std::size_t at = 0;  // for clicks
  int times = 1;       // for keys
};

struct Case {
  const char* name;
  std::u16string_view text;
  std::array<Step, 4> steps;
  std::size_t anchor;
  std::size_t caret;
  std::u16string_view selected;
  std::u16string_view after;  // the text once done; empty when the steps change none of it
};

// A line of Latin, Hebrew, digits and Latin: its logical order differs from the order shown.
inline constexpr std::u16string_view kMixed = u"abc \u05E9\u05DC\u05D5\u05DD 123 def";
inline constexpr std::u16string_view kHebrewFirst = u"\u05E9\u05DC\u05D5\u05DD abc";
inline constexpr std::u16string_view kAccent = u"ae\u0301b";
inline constexpr std::u16string_view kFlag = u"\U0001F1E9\U0001F1EAx";
inline constexpr std::u16string_view kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467!";
inline constexpr std::u16string_view kDevanagari = u"\u0915\u094D\u0937\u093F x";
// "I want" in Persian: the ZWNJ after its second letter is how the word is spelled.
inline constexpr std::u16string_view kPersian =
    u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645";

// One row a line or two, as a table reads.
// clang-format off
inline constexpr Case kCases[] = {
    // Left and Right go in logical order, backwards in a line that starts right to left, as
    // the platforms' own plain-text boxes do.
    {"mixed: Right x4, Shift+Right x2 selects two Hebrew letters",
     kMixed, {{{Act::Right, 0, 4}, {Act::ShiftRight, 0, 2}}}, 4, 6, u"\u05E9\u05DC", {}},
    {"mixed: Right x6 stands between the second and third Hebrew letters",
     kMixed, {{{Act::Right, 0, 6}}}, 6, 6, {}, {}},
    {"mixed: a click on the right half of the first Hebrew letter is before it",
     kMixed, {{{Act::ClickRightHalf, 4}}}, 4, 4, {}, {}},
    {"mixed: a click on its left half is after it",
     kMixed, {{{Act::ClickLeftHalf, 4}}}, 5, 5, {}, {}},
    {"mixed: Ctrl+Right x2 is at the digits",
     kMixed, {{{Act::CtrlRight, 0, 2}}}, 9, 9, {}, {}},
    {"Hebrew first: Right at the start stays there",
     kHebrewFirst, {{{Act::Right}}}, 0, 0, {}, {}},
    {"Hebrew first: Left x2 goes two letters on",
     kHebrewFirst, {{{Act::Left, 0, 2}}}, 2, 2, {}, {}},
    {"Hebrew first: Ctrl+Left goes to the next word", kHebrewFirst, {{{Act::CtrlLeft}}}, 5, 5, {}, {}},
    {"Hebrew first: End is the line's logical end", kHebrewFirst, {{{Act::End}}}, 8, 8, {}, {}},

    // A character of several code points is one caret stop; Delete takes it whole, Backspace
    // one code point (as the platforms' own boxes do).
    {"accent: Right x2 steps over e and its accent", kAccent, {{{Act::Right, 0, 2}}}, 3, 3, {}, {}},
    {"accent: Delete after a takes e with its accent",
     kAccent, {{{Act::Right}, {Act::Delete}}}, 1, 1, {}, u"ab"},
    {"accent: Backspace after e and its accent takes the accent only",
     kAccent, {{{Act::Right, 0, 2}, {Act::Backspace}}}, 2, 2, {}, u"aeb"},
    {"accent: Shift+Right x2 selects a and e with its accent",
     kAccent, {{{Act::ShiftRight, 0, 2}}}, 0, 3, u"ae\u0301", {}},
    {"flag: Right steps over both regional indicators", kFlag, {{{Act::Right}}}, 4, 4, {}, {}},
    {"flag: Delete takes the flag whole", kFlag, {{{Act::Delete}}}, 0, 0, {}, u"x"},
    {"family: Right steps over the whole ZWJ sequence", kFamily, {{{Act::Right}}}, 8, 8, {}, {}},
    {"family: Delete takes it whole", kFamily, {{{Act::Delete}}}, 0, 0, {}, u"!"},
    {"family: Backspace after it takes its last code point",
     kFamily, {{{Act::Right}, {Act::Backspace}}}, 6, 6, {}, u"\U0001F468\u200D\U0001F469\u200D!"},
    {"Devanagari: Right steps over the conjunct with its vowel sign",
     kDevanagari, {{{Act::Right}}}, 4, 4, {}, {}},
    {"Devanagari: a click inside the conjunct lands on its edge",
     kDevanagari, {{{Act::ClickLeftHalf, 0}}}, 0, 0, {}, {}},
    {"Persian: Left x2 steps over the letter the ZWNJ follows, ZWNJ and all",
     kPersian, {{{Act::Left, 0, 2}}}, 3, 3, {}, {}},
    {"Persian: a double-click selects the word, ZWNJ and all",
     kPersian, {{{Act::DoubleClick, 4}}}, 0, 8, kPersian, {}},

    // The mouse.
    {"double-click selects a word", u"one two, three", {{{Act::DoubleClick, 5}}}, 4, 7, u"two", {}},
    {"triple-click selects the line with its break",
     u"one two\r\nthree", {{{Act::TripleClick, 5}}}, 0, 9, u"one two\r\n", {}},
    {"shift-click extends from the caret",
     u"one two", {{{Act::ClickLeftHalf, 1}, {Act::ShiftClickRightHalf, 5}}}, 1, 6, u"ne tw", {}},
    {"Ctrl+Right x3 stops at the comma and the next word",
     u"one two, three", {{{Act::CtrlRight, 0, 3}}}, 9, 9, {}, {}},
    {"Backspace takes a surrogate pair whole",
     u"x\U0001F600", {{{Act::End}, {Act::Backspace}}}, 1, 1, {}, u"x"},
};
// clang-format on

}  // namespace text_view_cases
