// Every character set other than UTF-8, through glibc's iconv.

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "encode_in_runs.h"
#include "text_codecs.h"

namespace editor::detail {
namespace {

// Explicit byte order: plain "UTF-16" would put a byte-order mark in front of the text.
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

struct IconvClose {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};
using Conversion = std::unique_ptr<void, IconvClose>;

Conversion OpenConversion(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  return Conversion(descriptor == reinterpret_cast<iconv_t>(-1) ? nullptr : descriptor);
}

// Converts one run of text that holds no lone surrogate, appending to out, and with flush returns
// the conversion to its initial state at its end. A character the character set cannot hold is
// written as '?'.
void AppendRun(iconv_t conversion, std::u16string_view run, bool flush, std::string& out) {
  if (run.empty() && !flush) return;
  auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(run.data()));
  std::size_t inLeft = run.size() * sizeof(char16_t);
  std::size_t used = out.size();
  out.resize(used + run.size() * 2 + 16);
  while (true) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    // With the input used up, one more call returns the conversion to its initial shift state,
    // so that what follows the run ('?', an escaped byte, another text) starts from it.
    const bool flushing = inLeft == 0;
    if (flushing && !flush) break;
    const std::size_t result = flushing ? iconv(conversion, nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(conversion, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = static_cast<std::size_t>(outPtr - out.data());
    if (result != kIconvFailed) {
      if (flushing) break;
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2 + 16);
      continue;
    }
    if (flushing) break;
    // EILSEQ: the character at in has no form in this character set. (EINVAL, an unfinished
    // surrogate pair, cannot happen: runs are cut at lone surrogates.)
    const auto* unit = reinterpret_cast<const char16_t*>(in);
    const std::size_t skip =
        (IsHighSurrogate(unit[0]) && inLeft >= 4 && IsLowSurrogate(unit[1])) ? 4 : 2;
    in += skip;
    inLeft -= skip < inLeft ? skip : inLeft;
    // Back to the initial shift state before the plain '?'; a shift sequence is a few bytes.
    if (out.size() - used < 32) out.resize(out.size() * 2 + 32);
    outPtr = out.data() + used;
    outLeft = out.size() - used;
    iconv(conversion, nullptr, nullptr, &outPtr, &outLeft);
    used = static_cast<std::size_t>(outPtr - out.data());
    out[used++] = '?';
  }
  out.resize(used);
}

// Text with escapes and lone surrogates, through the encoder; see AppendEncoded.
void AppendConverted(iconv_t descriptor, std::u16string_view text, bool endOfText,
                     std::string& out) {
  EncodeInRuns(
      text, SurrogatePairs::InRun, endOfText,
      [descriptor](std::u16string_view run, bool flush, std::string& to) {
        AppendRun(descriptor, run, flush, to);
      },
      out);
}

// The whole file in one pass: the usual way, and fast.
std::u16string DecodeInOnePass(iconv_t descriptor, std::string_view bytes) {
  std::u16string text(bytes.size() + 8, u'\0');
  auto* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t used = 0;  // UTF-16 units written
  while (true) {
    auto* outPtr = reinterpret_cast<char*>(text.data() + used);
    std::size_t outLeft = (text.size() - used) * sizeof(char16_t);
    const bool flushing = inLeft == 0;
    const std::size_t result = flushing ? iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = static_cast<std::size_t>(reinterpret_cast<char16_t*>(outPtr) - text.data());
    if (result != kIconvFailed) {
      if (flushing) break;
      continue;
    }
    if (error == E2BIG) {
      text.resize(text.size() * 2);
      continue;
    }
    if (flushing) break;
    // EILSEQ (invalid) or EINVAL (a sequence cut off by the end of the file): escape one byte
    // and look at the next one afresh, from the initial shift state.
    if (used == text.size()) text.resize(text.size() * 2);
    text[used++] = static_cast<char16_t>(kFirstByteEscape + static_cast<unsigned char>(*in));
    ++in;
    --inLeft;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  text.resize(used);
  return text;
}

enum class Decoded { Character, Incomplete, Invalid };

// Decodes exactly `bytes` from the initial state. The final flush gives what a converter held
// back to look ahead (a letter that a combining mark after it might join).
Decoded DecodeAlone(iconv_t descriptor, std::string_view bytes, std::u16string& units) {
  char16_t buffer[16];
  auto* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  auto* outPtr = reinterpret_cast<char*>(buffer);
  std::size_t outLeft = sizeof buffer;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (iconv(descriptor, &in, &inLeft, &outPtr, &outLeft) == kIconvFailed) {
    return errno == EINVAL ? Decoded::Incomplete : Decoded::Invalid;
  }
  if (iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft) == kIconvFailed) {
    return Decoded::Invalid;
  }
  units.assign(buffer, static_cast<std::size_t>(reinterpret_cast<char16_t*>(outPtr) - buffer));
  return Decoded::Character;
}

// Whether units, encoded from the initial state, are exactly bytes.
bool EncodesBackTo(iconv_t descriptor, std::u16string_view units, std::string_view bytes) {
  char buffer[64];
  auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(units.data()));
  std::size_t inLeft = units.size() * sizeof(char16_t);
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (iconv(descriptor, &in, &inLeft, &outPtr, &outLeft) == kIconvFailed ||
      iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft) == kIconvFailed) {
    return false;
  }
  return std::string_view(buffer, static_cast<std::size_t>(outPtr - buffer)) == bytes;
}

// The longest byte sequence of one character in any character set iconv knows (GB18030 and
// EUC-TW take four), with room for a combining mark that a converter joins to its letter.
constexpr std::size_t kMaxCharacterBytes = 8;

// One character at a time, each checked against its own bytes: the slow way, for a file that
// the one pass did not give back exactly. A sequence whose character encodes to other bytes
// (a second encoding of the same character, a letter and mark that decode as one character)
// becomes escaped bytes, as an invalid one does.
std::u16string DecodeCharacterByCharacter(iconv_t decoder, iconv_t encoder,
                                          std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  std::u16string units;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t escaped = 1;
    bool kept = false;
    for (std::size_t length = 1; length <= kMaxCharacterBytes && at + length <= bytes.size();
         ++length) {
      const std::string_view sequence = bytes.substr(at, length);
      const Decoded decoded = DecodeAlone(decoder, sequence, units);
      if (decoded == Decoded::Incomplete) continue;
      if (decoded == Decoded::Character) {
        if (!units.empty() && EncodesBackTo(encoder, units, sequence)) {
          text += units;
          at += length;
          kept = true;
        } else {
          escaped = length;
        }
      }
      break;
    }
    if (kept) continue;
    for (std::size_t k = 0; k < escaped; ++k) {
      text += static_cast<char16_t>(kFirstByteEscape + static_cast<unsigned char>(bytes[at + k]));
    }
    at += escaped;
  }
  return text;
}

bool SavesBackTo(iconv_t encoder, std::u16string_view text, std::string_view bytes) {
  std::string encoded;
  iconv(encoder, nullptr, nullptr, nullptr, nullptr);
  AppendConverted(encoder, text, true, encoded);
  return encoded == bytes;
}

// Where a line feed is one byte of its own, as in every character set that extends ASCII,
// each line can be taken alone: only the lines the one pass did not give back exactly go
// character by character, which is slow.
bool LinesStandAlone(iconv_t decoder, iconv_t encoder) {
  std::u16string units;
  return DecodeAlone(decoder, "\n", units) == Decoded::Character && units == u"\n" &&
         EncodesBackTo(encoder, u"\n", "\n");
}

std::u16string DecodeLineByLine(iconv_t decoder, iconv_t encoder, std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t feed = bytes.find('\n', at);
    const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    const std::string_view line = bytes.substr(at, end - at);
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    std::u16string decoded = DecodeInOnePass(decoder, line);
    if (!SavesBackTo(encoder, decoded, line)) {
      decoded = DecodeCharacterByCharacter(decoder, encoder, line);
    }
    text += decoded;
    at = end;
  }
  return text;
}

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Text that saves back to exactly these bytes, decoded from the initial state.
std::u16string DecodeExactly(iconv_t from, iconv_t to, std::string_view bytes,
                             bool linesStandAlone) {
  iconv(from, nullptr, nullptr, nullptr, nullptr);
  std::u16string text = DecodeInOnePass(from, bytes);
  // Opening and saving must give back the file's bytes; most files pass this check at once.
  if (SavesBackTo(to, text, bytes)) return text;
  if (linesStandAlone) {
    text = DecodeLineByLine(from, to, bytes);
    if (SavesBackTo(to, text, bytes)) return text;
  }
  text = DecodeCharacterByCharacter(from, to, bytes);
  if (SavesBackTo(to, text, bytes)) return text;
  // A converter whose characters encode differently in context (a shift state that the
  // character-by-character pass could not follow). ASCII as itself keeps the line breaks line
  // breaks where the character set allows; every byte escaped always comes back.
  for (const bool asciiAsText : {true, false}) {
    text.clear();
    for (const char byte : bytes) {
      const auto value = static_cast<unsigned char>(byte);
      text += asciiAsText && value < 0x80 ? static_cast<char16_t>(value)
                                          : static_cast<char16_t>(kFirstByteEscape + value);
    }
    if (!asciiAsText || SavesBackTo(to, text, bytes)) break;
  }
  return text;
}

}  // namespace

bool AppendWithSystemCodec(std::u16string_view text, const std::string& charset, std::string& out) {
  const Conversion conversion = OpenConversion(charset.c_str(), kNativeUtf16);
  if (!conversion) return false;
  AppendConverted(static_cast<iconv_t>(conversion.get()), text, true, out);
  return true;
}

std::optional<PieceEncoder> OpenSystemEncoder(const std::string& charset) {
  auto conversion = std::make_shared<Conversion>(OpenConversion(charset.c_str(), kNativeUtf16));
  if (!*conversion) return std::nullopt;
  const auto descriptor = static_cast<iconv_t>(conversion->get());
  return PieceEncoder{.append =
                          [conversion, descriptor](std::u16string_view piece, std::string& out) {
                            AppendConverted(descriptor, piece, false, out);
                          },
                      .finish = [conversion, descriptor](
                                    std::string& out) { AppendRun(descriptor, {}, true, out); }};
}

bool DecodeWithSystemCodec(std::string_view bytes, const std::string& charset,
                           const UnitSink& sink) {
  const Conversion decoder = OpenConversion(kNativeUtf16, charset.c_str());
  if (!decoder) return false;
  const auto from = static_cast<iconv_t>(decoder.get());
  const Conversion encoder = OpenConversion(charset.c_str(), kNativeUtf16);
  if (!encoder) {
    sink(DecodeInOnePass(from, bytes));
    return true;
  }
  const auto to = static_cast<iconv_t>(encoder.get());
  if (!LinesStandAlone(from, to)) {
    sink(DecodeExactly(from, to, bytes, false));
    return true;
  }
  // Where lines stand alone, so do blocks of whole lines: the text is never held in UTF-16 all
  // at once beside the engine's form of it.
  while (!bytes.empty()) {
    std::size_t end = bytes.size();
    if (end > kBlockBytes) {
      std::size_t feed = bytes.rfind('\n', kBlockBytes - 1);
      if (feed == std::string_view::npos) feed = bytes.find('\n', kBlockBytes);
      if (feed != std::string_view::npos) end = feed + 1;
    }
    sink(DecodeExactly(from, to, bytes.substr(0, end), true));
    bytes.remove_prefix(end);
  }
  return true;
}

}  // namespace editor::detail
