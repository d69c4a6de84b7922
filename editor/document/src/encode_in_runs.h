#pragma once
// The walk both system encoders share: the converter sees only runs it can take whole, and what
// lies between the runs (lone surrogates) is written here, the same on each system.

#include <cstddef>
#include <string>
#include <string_view>

#include "text_codecs.h"

namespace editor::detail {

// How the converter fares with a character beyond U+FFFF.
enum class SurrogatePairs {
  InRun,            // it encodes the pair itself (or writes its own '?')
  OneQuestionMark,  // it has no such character: one '?' for the pair, not one for each half
};

// appendRun(std::u16string_view run, bool flush, std::string& out) encodes one run onto out,
// and with flush returns the converter to its initial state after it (before a byte written
// here, and at the end of the text where endOfText says this is it). A lone surrogate that
// stands for an undecodable byte is written as that byte; any other as '?'.
template <typename AppendRun>
void EncodeInRuns(std::u16string_view text, SurrogatePairs pairs, bool endOfText,
                  AppendRun&& appendRun, std::string& out) {
  out.reserve(out.size() + text.size() + 8);
  const std::size_t size = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < size) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      if (pairs == SurrogatePairs::OneQuestionMark) {
        appendRun(text.substr(runStart, i - runStart), true, out);
        out += '?';
        i += 2;
        runStart = i;
      } else {
        i += 2;
      }
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      appendRun(text.substr(runStart, i - runStart), true, out);
      out += IsByteEscape(unit) ? static_cast<char>(unit & 0xFF) : '?';
      ++i;
      runStart = i;
    } else {
      ++i;
    }
  }
  appendRun(text.substr(runStart), endOfText, out);
}

}  // namespace editor::detail
