// UTF-8 by hand: strict decoding (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF) so that every byte outside a valid sequence becomes an escape and comes back.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text_codecs.h"

namespace editor::detail {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Length of the valid sequence that starts at in, 0 when its first byte must be escaped.
// The second byte's range excludes overlong forms, surrogates and code points above U+10FFFF.
int ValidSequenceLength(const unsigned char* in, std::size_t left) {
  const unsigned char lead = in[0];
  if (lead >= 0xC2 && lead <= 0xDF) {
    return left >= 2 && IsContinuation(in[1]) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return left >= 3 && InRange(in[1], low, high) && IsContinuation(in[2]) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && InRange(in[1], low, high) && IsContinuation(in[2]) && IsContinuation(in[3])
               ? 4
               : 0;
  }
  return 0;
}

}  // namespace

std::size_t EncodeUtf8(std::u16string_view text, char* out) {
  const char16_t* in = text.data();
  const std::size_t size = text.size();
  std::size_t written = 0;
  auto put = [&](unsigned value) { out[written++] = static_cast<char>(value); };
  for (std::size_t i = 0; i < size;) {
    // Runs of ASCII, several units at a time: most text is mostly ASCII.
#if defined(__SSE2__)
    while (size - i >= 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (_mm_movemask_epi8(
              _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                              _mm_setzero_si128())) != 0xFFFF) {
        break;
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + written), _mm_packus_epi16(units, units));
      written += 8;
      i += 8;
    }
#endif
    while (size - i >= 4) {
      std::uint64_t units;
      std::memcpy(&units, in + i, sizeof units);
      if ((units & 0xFF80FF80FF80FF80ULL) != 0) break;
      const auto bytes =
          static_cast<std::uint32_t>((units & 0xFF) | ((units >> 8) & 0xFF00) |
                                     ((units >> 16) & 0xFF0000) | ((units >> 24) & 0xFF000000));
      // On a little-endian machine the four bytes lie in memory in the order of the units;
      // elsewhere they are written one by one.
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out + written, &bytes, sizeof bytes);
      } else {
        for (int k = 0; k < 4; ++k) out[written + k] = static_cast<char>(in[i + k]);
      }
      written += 4;
      i += 4;
    }
    if (i == size) break;
    const char16_t unit = in[i];
    if (unit < 0x80) {
      put(unit);
      ++i;
    } else if (unit < 0x800) {
      put(0xC0 | (unit >> 6));
      put(0x80 | (unit & 0x3F));
      ++i;
    } else if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(in[i + 1])) {
      const std::uint32_t code =
          0x10000 + ((std::uint32_t{unit} - 0xD800) << 10) + (std::uint32_t{in[i + 1]} - 0xDC00);
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
      i += 2;
    } else if (IsByteEscape(unit)) {
      put(unit & 0xFF);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      put('?');
      ++i;
    } else {
      put(0xE0 | (unit >> 12));
      put(0x80 | ((unit >> 6) & 0x3F));
      put(0x80 | (unit & 0x3F));
      ++i;
    }
  }
  return written;
}

namespace {

// Where the first byte that valid UTF-8 does not allow lies, or size when there is none. Runs of
// ASCII go sixteen bytes at a time: most text is mostly ASCII.
std::size_t FirstInvalidByte(const unsigned char* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size) {
    while (size - at >= 16) {
      std::uint64_t words[2];
      std::memcpy(words, bytes + at, sizeof words);
      if (((words[0] | words[1]) & 0x8080808080808080ULL) != 0) break;
      at += 16;
    }
    if (at == size) break;
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const int length = ValidSequenceLength(bytes + at, size - at);
    if (length == 0) return at;
    at += static_cast<std::size_t>(length);
  }
  return size;
}

}  // namespace

std::string Utf8ToStorage(std::string&& bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t at = FirstInvalidByte(in, size);
  if (at == size) return std::move(bytes);

  std::string storage;
  // Every escaped byte takes three; a few of them are usual, a file of them is not.
  storage.reserve(size + size / 8 + 16);
  std::size_t validFrom = 0;
  while (at < size) {
    storage.append(bytes, validFrom, at - validFrom);
    // The escape U+DC00 + byte, as UTF-8 would write it if it were a character.
    const unsigned escape = kFirstByteEscape + in[at];
    storage += static_cast<char>(0xE0 | (escape >> 12));
    storage += static_cast<char>(0x80 | ((escape >> 6) & 0x3F));
    storage += static_cast<char>(0x80 | (escape & 0x3F));
    // Only the first byte is escaped; a valid sequence right after it still counts.
    validFrom = at + 1;
    at = validFrom + FirstInvalidByte(in + validFrom, size - validFrom);
  }
  storage.append(bytes, validFrom, size - validFrom);
  return storage;
}

std::u16string DecodeUtf8(std::string_view bytes) {
  // Never more UTF-16 units than bytes: a four-byte sequence gives two units.
  std::u16string text(bytes.size(), u'\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = in + bytes.size();
  char16_t* out = text.data();
  while (in < end) {
    // Runs of ASCII, eight bytes at a time: most text is mostly ASCII.
    while (end - in >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, in, sizeof chunk);
      if ((chunk & 0x8080808080808080ULL) != 0) break;
      for (int k = 0; k < 8; ++k) out[k] = in[k];
      in += 8;
      out += 8;
    }
    if (in == end) break;
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *out++ = lead;
      ++in;
      continue;
    }
    switch (ValidSequenceLength(in, static_cast<std::size_t>(end - in))) {
      case 2:
        *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[1] & 0x3F));
        in += 2;
        break;
      case 3:
        *out++ =
            static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
        in += 3;
        break;
      case 4: {
        const std::uint32_t code = ((std::uint32_t{lead} & 0x07) << 18) |
                                   ((std::uint32_t{in[1]} & 0x3F) << 12) |
                                   ((std::uint32_t{in[2]} & 0x3F) << 6) | (in[3] & 0x3F);
        *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        in += 4;
        break;
      }
      default:
        // Only the first byte is escaped; the next one is looked at afresh, so a valid
        // sequence right after a broken one still decodes.
        *out++ = static_cast<char16_t>(kFirstByteEscape + lead);
        ++in;
        break;
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  // Texts come here a stretch at a time (see TextEncoder), so room for the most they can take
  // costs little, and the text is walked once.
  const std::size_t start = out.size();
  out.resize(start + 3 * text.size());
  out.resize(start + EncodeUtf8(text, out.data() + start));
}

}  // namespace editor::detail
