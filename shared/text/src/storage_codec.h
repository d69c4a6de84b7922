#pragma once
// Byte-level helpers for the storage form, shared by the load scan, the buffers and read-out.

#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline char32_t CombineSurrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

inline bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
// A lead byte's sequence length; only meaningful on a validated buffer.
inline unsigned SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}
// UTF-16 code units a sequence stands for: four-byte sequences are surrogate pairs.
inline unsigned UnitsOfLead(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

inline void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of the valid sequence at bytes[0] (0 if it is not one). A surrogate in three-byte form
// is valid here, which is what sets the storage form apart from UTF-8.
inline unsigned ValidSequenceAt(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return 1;
  unsigned length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    low = 0xA0;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4;
    high = 0x8F;
  } else {
    return 0;
  }
  if (available < length) return 0;
  if (bytes[1] < low || bytes[1] > high) return 0;
  for (unsigned i = 2; i < length; ++i) {
    if (!IsContinuation(bytes[i])) return 0;
  }
  return length;
}

// Writes the UTF-16 code units of the whole sequences in [data, data + size) to out, which must
// have room for size units; returns how many it wrote.
inline std::size_t DecodeStorageInto(const char* data, std::size_t size, char16_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  char16_t* const begin = out;
  std::size_t i = 0;
  while (i < size) {
#if defined(__SSE2__)
    // Save and Print read out 100 MB at a time; plain ASCII is widened sixteen bytes at once.
    if (i + 16 <= size) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      if (_mm_movemask_epi8(v) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        out += 16;
        i += 16;
        continue;
      }
    }
#endif
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
    } else if (lead < 0xE0) {
      *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else if (lead < 0xF0) {
      *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                     (bytes[i + 2] & 0x3F));
      i += 3;
    } else {
      const char32_t cp = ((lead & 0x07) << 18) | ((bytes[i + 1] & 0x3F) << 12) |
                          ((bytes[i + 2] & 0x3F) << 6) | (bytes[i + 3] & 0x3F);
      *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      i += 4;
    }
  }
  return static_cast<std::size_t>(out - begin);
}

// Appends the UTF-16 code units of whole sequences in [data, data + size).
inline void DecodeStorage(const char* data, std::size_t size, std::u16string& out) {
  const std::size_t used = out.size();
  out.resize(used + size);
  out.resize(used + DecodeStorageInto(data, size, out.data() + used));
}

}  // namespace text
