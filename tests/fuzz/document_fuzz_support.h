#pragma once
// What the two document fuzz targets share: the character sets they try and what opening and
// saving a file must give back, written here without the editor's own code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/charset.h"

namespace fuzz {

struct FuzzCharset {
  const char* name;
  // Every byte is a character of its own or an escape and every character comes back as the
  // same byte, and CR and LF are plain bytes: opening and saving keeps every other byte.
  bool keepsBytes;
  // CR and LF are plain bytes and no other sequence holds them: opening and saving keeps every
  // other byte, whatever the sequences of several bytes decode to.
  bool fileComesBack;
};

// Picked by input bits, so eight entries. The last four are multi-byte, stateful or not
// ASCII-based; of them, only the two stateless multi-byte ones must give back an opened file,
// and for the others only the absence of crashes and out-of-bounds access is checked.
inline constexpr std::array<FuzzCharset, 8> kCharsets{{
    {"UTF-8", true, true},
    {"ISO-8859-1", true, true},
    {"CP1252", true, true},
    {"NO-SUCH-CHARSET", true, true},  // unknown to iconv: read and written as UTF-8
    {"EUC-JP", false, true},
    {"SHIFT_JIS", false, true},
    {"ISO-2022-JP", false, false},
    {"UTF-16LE", false, false},
}};

inline editor::Charset CharsetNamed(const FuzzCharset& charset) { return {charset.name}; }

// The line break of a text whose CR and LF are single units (bytes of a file, or UTF-16): its
// most frequent one, CR LF on a tie with it, LF on a tie of LF and CR, CR LF without any.
template <typename Text>
std::string_view MostFrequentBreak(const Text& text) {
  std::size_t crLf = 0, cr = 0, lf = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++crLf;
      ++i;
    } else if (text[i] == '\r') {
      ++cr;
    } else if (text[i] == '\n') {
      ++lf;
    }
  }
  if (crLf >= lf && crLf >= cr) return "\r\n";
  return lf >= cr ? "\n" : "\r";
}

// The bytes a save of the opened file must give: the file exactly, with its most frequent line
// break after the last line unless the file already ends with a break.
inline std::string ExactFile(std::string_view bytes) {
  std::string out(bytes);
  if (bytes.empty() || (bytes.back() != '\r' && bytes.back() != '\n')) {
    out += MostFrequentBreak(bytes);
  }
  return out;
}

}  // namespace fuzz
