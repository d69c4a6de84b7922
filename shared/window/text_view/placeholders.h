#pragma once
// Which characters a text view shows as small labelled boxes instead of giving them to the
// shaper, decided once for every window layer: those that draw nothing useful and could break
// or reorder what a line shows (C0 and C1 controls but the tab, DEL, lone surrogates,
// noncharacters, the line and paragraph separators, and the explicit bidi embedding, override
// and isolate controls). Every other character, joiners, marks and format characters included,
// goes to the shaper as it is: ZWNJ is how Persian is spelled.

#include <cstddef>
#include <string>
#include <string_view>

namespace win::text_view {

// A lone surrogate is passed as its code unit.
bool ShownAsPlaceholder(char32_t c);
// The box's label: the control's short name (NUL, ESC, DEL) or its code in hex.
std::u16string PlaceholderLabel(char32_t c);

// The code point at `at` and how many units it takes (2 for a surrogate pair, else 1).
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 1;
};
CodePoint CodePointAt(std::u16string_view text, std::size_t at);

}  // namespace win::text_view
