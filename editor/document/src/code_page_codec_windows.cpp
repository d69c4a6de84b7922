// Every character set other than UTF-8, through the platform's code pages. The platform's
// conversions alone lose bytes (a byte with no character comes back as '?'), so each stretch
// of text is converted there and back, and only what comes back byte for byte is taken; every
// other byte becomes an escape, as with iconv on Linux.

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>

#include "encode_in_runs.h"
#include "text_codecs.h"

namespace editor::detail {
namespace {

// Stretches this long are converted in one call: big enough that a large file takes few calls,
// small enough that a stretch with one bad byte is cheap to go through character by character.
constexpr std::size_t kStretchBytes = std::size_t{1} << 20;

// Case-insensitive, as iconv takes its names.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::optional<UINT> NumberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !SameName(name.substr(0, prefix.size()), prefix)) {
    return std::nullopt;
  }
  UINT number = 0;
  const char* const end = name.data() + name.size();
  const auto parsed = std::from_chars(name.data() + prefix.size(), end, number);
  if (parsed.ec != std::errc{} || parsed.ptr != end) return std::nullopt;
  return number;
}

// The code page for a character set named as iconv names it ("EUC-JP", "ISO-8859-2",
// "CP1252"), so that a name means the same text on either platform.
std::optional<UINT> CodePageId(std::string_view name) {
  struct Known {
    std::string_view name;
    UINT id;
  };
  constexpr Known kKnown[] = {
      {"LATIN1", 28591}, {"EUC-JP", 20932}, {"SHIFT_JIS", 932}, {"SJIS", 932},
      {"GBK", 936},      {"GB2312", 936},   {"BIG5", 950},      {"EUC-KR", 949},
      {"KOI8-R", 20866}, {"KOI8-U", 21866},
  };
  for (const Known& known : kKnown) {
    if (SameName(name, known.name)) return known.id;
  }
  if (const auto part = NumberAfter(name, "ISO-8859-")) {
    if (*part >= 1 && *part <= 9) return 28590 + *part;
    if (*part == 13 || *part == 15) return 28590 + *part;
    return std::nullopt;
  }
  if (const auto id = NumberAfter(name, "WINDOWS-")) return id;
  return NumberAfter(name, "CP");
}

// A code page that is stateless with characters of one or two bytes (every ANSI code page
// is); others cannot be cut into characters without the platform's help.
struct CodePage {
  UINT id = 0;
  bool isDoubleByte = false;
  bool isLead[256] = {};
};

std::optional<CodePage> FindCodePage(const std::string& name) {
  const std::optional<UINT> found = CodePageId(name);
  if (!found || *found == CP_UTF7 || *found == CP_UTF8) return std::nullopt;
  const UINT id = *found;
  CPINFO info{};
  if (!IsValidCodePage(id) || !GetCPInfo(id, &info) || info.MaxCharSize > 2) return std::nullopt;
  CodePage codePage;
  codePage.id = id;
  codePage.isDoubleByte = info.MaxCharSize == 2;
  for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (unsigned byte = info.LeadByte[i]; byte <= info.LeadByte[i + 1]; ++byte) {
      codePage.isLead[byte] = true;
    }
  }
  return codePage;
}

std::size_t CharacterLength(const CodePage& codePage, unsigned char byte) {
  return codePage.isLead[byte] ? 2 : 1;
}

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The stretch decoded, or nothing unless every byte of it is valid and comes back unchanged.
bool DecodeExactly(const CodePage& codePage, std::string_view bytes, std::u16string& decoded,
                   std::string& check) {
  decoded.resize(bytes.size());
  const int units = MultiByteToWideChar(
      codePage.id, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
      reinterpret_cast<wchar_t*>(decoded.data()), static_cast<int>(decoded.size()));
  if (units <= 0) return false;
  decoded.resize(static_cast<std::size_t>(units));
  check.resize(bytes.size() + 1);
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(codePage.id, WC_NO_BEST_FIT_CHARS, Wide(decoded.data()), units,
                          check.data(), static_cast<int>(check.size()), nullptr, &usedDefault);
  return !usedDefault && length == static_cast<int>(bytes.size()) &&
         std::string_view(check.data(), bytes.size()) == bytes;
}

// Encodes a run that holds no lone surrogate with the platform's standard conversion, as any
// other program of the platform saves text: a character the code page lacks becomes its
// best-fit look-alike where the platform has one ("A" for "\u0100"), else '?'.
void AppendRun(const CodePage& codePage, std::u16string_view run, std::string& out) {
  if (run.empty()) return;
  const int runLength = static_cast<int>(run.size());
  const int length =
      WideCharToMultiByte(codePage.id, 0, Wide(run.data()), runLength, nullptr, 0, "?", nullptr);
  if (length <= 0) return;
  const std::size_t used = out.size();
  out.resize(used + static_cast<std::size_t>(length));
  WideCharToMultiByte(codePage.id, 0, Wide(run.data()), runLength, out.data() + used, length,
                      "?", nullptr);
}

// A code page of one byte a character, byte by byte: there each byte converts on its own
// exactly as within any stretch, so one table serves the whole file. Converting 100 MiB there
// and back through the platform took about a second under Wine, the table a tenth of that.
struct ByteTable {
  char16_t unit[256] = {};
  bool valid[256] = {};
};

std::optional<ByteTable> SingleByteTable(const CodePage& codePage) {
  if (codePage.isDoubleByte) return std::nullopt;
  ByteTable table;
  std::u16string decoded;
  std::string check;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char one = static_cast<char>(byte);
    if (!DecodeExactly(codePage, std::string_view(&one, 1), decoded, check)) continue;
    // A byte that would become two units: the table cannot say it, the stretches can.
    if (decoded.size() != 1) return std::nullopt;
    table.unit[byte] = decoded[0];
    table.valid[byte] = true;
  }
  return table;
}

}  // namespace

bool DecodeWithSystemCodec(std::string_view bytes, const std::string& charset,
                           const UnitSink& sink) {
  const std::optional<CodePage> codePage = FindCodePage(charset);
  if (!codePage) return false;

  std::u16string text;
  if (const std::optional<ByteTable> table = SingleByteTable(*codePage)) {
    while (!bytes.empty()) {
      const std::size_t end = std::min(bytes.size(), kStretchBytes);
      text.resize(end);
      for (std::size_t at = 0; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        text[at] = table->valid[byte] ? table->unit[byte]
                                      : static_cast<char16_t>(kFirstByteEscape + byte);
      }
      sink(text);
      bytes.remove_prefix(end);
    }
    return true;
  }
  std::u16string decoded;
  std::string check;
  while (!bytes.empty()) {
    // A stretch ends between characters, so that valid text converts the same in one piece.
    std::size_t end = 0;
    while (end < bytes.size() && end < kStretchBytes) {
      const std::size_t length = CharacterLength(*codePage, static_cast<unsigned char>(bytes[end]));
      if (end + length > bytes.size()) break;
      end += length;
    }
    if (end == 0) end = 1;  // a lead byte at the very end: escaped below
    if (DecodeExactly(*codePage, bytes.substr(0, end), decoded, check)) {
      sink(decoded);
      bytes.remove_prefix(end);
      continue;
    }
    // Character by character; a byte that is no character on its own or with the next one is
    // escaped, and the next byte is looked at afresh.
    text.clear();
    std::size_t at = 0;
    while (at < end) {
      const unsigned char lead = static_cast<unsigned char>(bytes[at]);
      const std::size_t length = CharacterLength(*codePage, lead);
      if (at + length <= bytes.size() &&
          DecodeExactly(*codePage, bytes.substr(at, length), decoded, check)) {
        text += decoded;
        at += length;
      } else {
        text += static_cast<char16_t>(kFirstByteEscape + lead);
        ++at;
      }
    }
    sink(text);
    bytes.remove_prefix(at);
  }
  return true;
}

bool AppendWithSystemCodec(std::u16string_view text, const std::string& charset, std::string& out) {
  const std::optional<PieceEncoder> encoder = OpenSystemEncoder(charset);
  if (!encoder) return false;
  encoder->append(text, out);
  return true;
}

std::optional<PieceEncoder> OpenSystemEncoder(const std::string& charset) {
  const std::optional<CodePage> codePage = FindCodePage(charset);
  if (!codePage) return std::nullopt;
  // The platform's conversion keeps no state between calls; a text in pieces is simply each
  // piece converted.
  return PieceEncoder{.append =
                          [codePage = *codePage](std::u16string_view piece, std::string& out) {
                            // No code page of one- and two-byte characters holds a character beyond
                            // U+FFFF; one '?' for it, as iconv writes, where the platform would
                            // write one for each half.
                            EncodeInRuns(
                                piece, SurrogatePairs::OneQuestionMark, true,
                                [&codePage](std::u16string_view run, bool, std::string& to) {
                                  AppendRun(codePage, run, to);
                                },
                                out);
                          },
                      .finish = [](std::string&) {}};
}

}  // namespace editor::detail
