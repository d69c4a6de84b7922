#pragma once
// What the two document fuzz targets share: the character sets they try and what opening and
// saving a file must do to its line breaks, written here without the editor's own code.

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

// The bytes a save of the opened file must give: every CR LF, lone CR and lone LF in the style
// of the first of them (CR LF when there is none), and one line break after the last line
// unless the file already ends with one.
inline std::string NormalisedFile(std::string_view bytes) {
  std::string_view style = "\r\n";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      style = "\n";
      break;
    }
    if (bytes[i] == '\r') {
      style = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : "\r";
      break;
    }
  }
  std::string out;
  out.reserve(bytes.size() + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      out += style;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (bytes[i] == '\n') {
      out += style;
    } else {
      out += bytes[i];
    }
  }
  if (bytes.empty() || (bytes.back() != '\r' && bytes.back() != '\n')) out += style;
  return out;
}

}  // namespace fuzz
