#include "document/charset.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "text/storage_form.h"
#include "text_codecs.h"

namespace editor {
namespace {

// Marks that a character set may join to the letter before them (one code for "a" and an acute
// accent): a piece of text is never cut before one.
bool IsCombiningMark(char16_t unit) {
  return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x1AB0 && unit <= 0x1AFF) ||
         (unit >= 0x1DC0 && unit <= 0x1DFF) || (unit >= 0x20D0 && unit <= 0x20FF) ||
         (unit >= 0x3099 && unit <= 0x309A) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

// A text longer than this without an ASCII character is cut elsewhere (see LastCut).
constexpr std::size_t kMaxHeldUnits = std::size_t{1} << 20;

// Where the text may be cut so that both sides encode as they would within the whole: before an
// ASCII character, which no character set joins to what precedes it and before which a
// converter with shift states goes back to its initial state anyway. Failing that, in a long
// stretch without one, before anything but the second half of a surrogate pair or a mark.
// 0 when it must not be cut yet.
std::size_t LastCut(std::u16string_view text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] < 0x80) return i;
  }
  if (text.size() < kMaxHeldUnits) return 0;
  for (std::size_t i = text.size(); i-- > 1;) {
    if (!detail::IsLowSurrogate(text[i]) && !IsCombiningMark(text[i])) return i;
  }
  return 0;
}

}  // namespace

Charset Utf8Charset() { return Charset{"UTF-8"}; }

bool IsUtf8(const Charset& charset) {
  // "CP65001" is how the Windows build names the UTF-8 code page.
  for (const std::string_view name : {"UTF-8", "UTF8", "CP65001"}) {
    if (std::ranges::equal(charset.name, name, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

std::u16string DecodeText(std::string_view bytes, const Charset& charset) {
  if (!IsUtf8(charset)) {
    std::u16string text;
    if (detail::DecodeWithSystemCodec(bytes, charset.name,
                                      [&text](std::u16string_view units) { text += units; })) {
      return text;
    }
  }
  return detail::DecodeUtf8(bytes);
}

std::string DecodeToStorage(std::string&& bytes, const Charset& charset) {
  if (!IsUtf8(charset)) {
    text::StorageWriter writer;
    if (detail::DecodeWithSystemCodec(
            bytes, charset.name, [&writer](std::u16string_view units) { writer.Append(units); })) {
      // The file's bytes are no longer needed: the memory goes back before the text index is
      // built.
      std::string().swap(bytes);
      return writer.Finish();
    }
  }
  return detail::Utf8ToStorage(std::move(bytes));
}

std::string EncodeText(std::u16string_view text, const Charset& charset) {
  std::string bytes;
  detail::AppendEncoded(text, charset, bytes);
  return bytes;
}

TextEncoder::TextEncoder(Charset charset, ByteWriter write)
    : charset_(std::move(charset)), utf8_(IsUtf8(charset_)), write_(std::move(write)) {}

bool TextEncoder::Append(std::u16string_view units) {
  if (stopped_) return false;
  if (!held_.empty()) {
    // What was held back goes out with the piece's start up to its first place to cut, so that
    // only a few units are ever copied.
    std::size_t first = 0;
    while (first < units.size() && units[first] >= 0x80) ++first;
    held_ += units.substr(0, first);
    units.remove_prefix(first);
    if (units.empty() && held_.size() < kMaxHeldUnits) return true;
    const std::size_t cut = units.empty() ? LastCut(held_) : held_.size();
    if (cut > 0 && !Encode(std::u16string_view(held_).substr(0, cut))) return false;
    held_.erase(0, cut);
    if (!held_.empty()) {
      held_ += units;
      return true;
    }
  }
  const std::size_t cut = LastCut(units);
  if (cut > 0 && !Encode(units.substr(0, cut))) return false;
  held_.assign(units.substr(cut));
  return true;
}

bool TextEncoder::Finish() {
  if (stopped_) return false;
  const bool written = held_.empty() || Encode(held_);
  held_.clear();
  return written;
}

bool TextEncoder::Encode(std::u16string_view units) {
  std::string_view bytes;
  if (utf8_) {
    if (utf8Room_ < 3 * units.size()) {
      utf8Room_ = 3 * units.size();
      utf8Bytes_ = std::make_unique_for_overwrite<char[]>(utf8Room_);
    }
    bytes = std::string_view(utf8Bytes_.get(), detail::EncodeUtf8(units, utf8Bytes_.get()));
  } else {
    bytes_.clear();
    detail::AppendEncoded(units, charset_, bytes_);
    bytes = bytes_;
  }
  if (!bytes.empty() && !write_(bytes)) stopped_ = true;
  return !stopped_;
}

namespace detail {

void AppendEncoded(std::u16string_view text, const Charset& charset, std::string& out) {
  if (!IsUtf8(charset) && AppendWithSystemCodec(text, charset.name, out)) return;
  AppendUtf8(text, out);
}

}  // namespace detail
}  // namespace editor
