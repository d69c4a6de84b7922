// Every character set other than UTF-8, through glibc's iconv.

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <memory>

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

// Converts one run of text that holds no line break and no lone surrogate, appending to out.
// A character the character set cannot hold is written as '?'.
void AppendRun(iconv_t conversion, std::u16string_view run, std::string& out) {
  if (run.empty()) return;
  auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(run.data()));
  std::size_t inLeft = run.size() * sizeof(char16_t);
  std::size_t used = out.size();
  out.resize(used + run.size() * 2 + 16);
  while (true) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    // With the input used up, one more call returns the conversion to its initial shift state,
    // so that what follows the run (a line break, '?', an escaped byte) is a plain byte.
    const bool flushing = inLeft == 0;
    const std::size_t result = flushing
                                   ? iconv(conversion, nullptr, nullptr, &outPtr, &outLeft)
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

}  // namespace

std::optional<std::u16string> DecodeWithIconv(std::string_view bytes,
                                              const std::string& charset) {
  const Conversion conversion = OpenConversion(kNativeUtf16, charset.c_str());
  if (!conversion) return std::nullopt;
  const auto descriptor = static_cast<iconv_t>(conversion.get());

  std::u16string text(bytes.size() + 8, u'\0');
  auto* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t used = 0;  // UTF-16 units written
  while (true) {
    auto* outPtr = reinterpret_cast<char*>(text.data() + used);
    std::size_t outLeft = (text.size() - used) * sizeof(char16_t);
    const bool flushing = inLeft == 0;
    const std::size_t result =
        flushing ? iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft)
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

bool AppendWithIconv(std::u16string_view text, const std::string& charset,
                     std::optional<std::string_view> lineBreak, std::string& out) {
  const Conversion conversion = OpenConversion(charset.c_str(), kNativeUtf16);
  if (!conversion) return false;
  const auto descriptor = static_cast<iconv_t>(conversion.get());

  out.reserve(out.size() + text.size() + 8);
  const std::size_t size = text.size();
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < size) {
    const char16_t unit = text[i];
    if (lineBreak && (unit == u'\r' || unit == u'\n')) {
      AppendRun(descriptor, text.substr(runStart, i - runStart), out);
      out += *lineBreak;
      i += (unit == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
      runStart = i;
    } else if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendRun(descriptor, text.substr(runStart, i - runStart), out);
      out += IsByteEscape(unit) ? static_cast<char>(unit & 0xFF) : '?';
      ++i;
      runStart = i;
    } else {
      ++i;
    }
  }
  AppendRun(descriptor, text.substr(runStart), out);
  return true;
}

}  // namespace editor::detail
