#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "utf8_character.h"
#include "version/ansi_code_page.h"

namespace Module2 {
namespace {

// The code page as it is now: a program may be started under another one at any time, and the
// conversions promise to read it at every call.
struct AnsiCodePage {
  UINT id = GetACP();
  bool isUtf8 = id == CP_UTF8;
  bool isDoubleByte = false;
  BYTE leadBytes[MAX_LEADBYTES] = {};

  AnsiCodePage() {
    CPINFO info{};
    if (!isUtf8 && GetCPInfo(id, &info) && info.MaxCharSize == 2) {
      isDoubleByte = true;
      std::copy(std::begin(info.LeadByte), std::end(info.LeadByte), std::begin(leadBytes));
    }
  }

  bool IsLeadByte(unsigned char byte) const {
    if (!isDoubleByte) return false;
    for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && leadBytes[i] != 0; i += 2) {
      if (byte >= leadBytes[i] && byte <= leadBytes[i + 1]) return true;
    }
    return false;
  }
};

// One character of the code page, or nothing when the platform calls the bytes invalid or its
// answer would not give the same bytes back (a byte it maps to its default character).
bool DecodeCharacter(const AnsiCodePage& codePage, std::string_view bytes, std::u16string& out) {
  wchar_t wide[4];
  const int units = MultiByteToWideChar(codePage.id, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(bytes.size()), wide, 4);
  if (units <= 0) return false;
  char back[8];
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(codePage.id, WC_NO_BEST_FIT_CHARS, wide, units, back,
                                         sizeof back, nullptr, &usedDefault);
  if (usedDefault || length != static_cast<int>(bytes.size()) ||
      std::string_view(back, static_cast<std::size_t>(length)) != bytes) {
    return false;
  }
  out.append(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(units));
  return true;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view bytes) {
  const AnsiCodePage codePage;
  std::u16string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    if (codePage.isUtf8) {
      const Utf8Character c = NextUtf8Character(bytes);
      AppendUtf16(text, c.codePoint);
      bytes.remove_prefix(c.length);
      continue;
    }
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = codePage.IsLeadByte(lead) && bytes.size() >= 2 ? 2 : 1;
    if (lead != 0 && DecodeCharacter(codePage, bytes.substr(0, length), text)) {
      bytes.remove_prefix(length);
    } else {
      text += lead == 0 ? u'\0' : static_cast<char16_t>(ReplacementCharacter);
      bytes.remove_prefix(1);
    }
  }
  return text;
}

std::string Utf8ToAnsi(std::string_view utf8, std::size_t maxBytes) {
  const AnsiCodePage codePage;
  std::string ansi;
  while (!utf8.empty()) {
    const Utf8Character c = NextUtf8Character(utf8);
    std::string encoded;
    if (codePage.isUtf8) {
      encoded.assign(utf8.substr(0, c.length));
    } else if (!c.valid) {
      encoded = "?";
    } else {
      std::u16string wide;
      AppendUtf16(wide, c.codePoint);
      char buffer[8];
      BOOL usedDefault = FALSE;
      const int length = WideCharToMultiByte(
          codePage.id, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(wide.data()),
          static_cast<int>(wide.size()), buffer, sizeof buffer, "?", &usedDefault);
      // Best-fit stand-ins ("a" for "ä") would read as the wrong text; '?' says it is missing.
      if (length <= 0 || usedDefault) {
        encoded = "?";
      } else {
        encoded.assign(buffer, static_cast<std::size_t>(length));
      }
    }
    if (ansi.size() + encoded.size() > maxBytes) break;
    ansi += encoded;
    utf8.remove_prefix(c.length);
  }
  return ansi;
}

}  // namespace Module2
