/*
 * Converts between file bytes and UTF-16 for the editor's character sets. Names that IsUtf8
 * accepts take the built-in UTF-8 codecs in detail. Any other name goes to the system codec first
 * and falls back to UTF-8 when that codec does not know the name. TextEncoder streams: Append may
 * be called for each piece, then Finish once at the end; it holds a trailing high surrogate
 * between pieces and stops for good once the writer refuses bytes.
 */
#include "document/charset.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "text/storage_form.h"
#include "text_codecs.h"

namespace editor {

Charset Utf8Charset() { return Charset{"UTF-8"}; }

bool IsUtf8(const Charset& charset) {
  // "CP65001" is how the Windows build names the UTF-8 code page.
  for (const std::string_view name : {"UTF-8", "UTF8", "CP65001"}) {
    // The comparison is byte by byte and ignores case, so "utf-8" and "Utf8" match but "UTF-16"
    // does not.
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
    // A false result means the system does not know the name, and the bytes are then decoded as
    // UTF-8 below.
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
  // This is reached for a UTF-8 character set and for any name the system codec did not take.
  return detail::Utf8ToStorage(std::move(bytes));
}

std::string EncodeText(std::u16string_view text, const Charset& charset) {
  std::string bytes;
  detail::AppendEncoded(text, charset, bytes);
  return bytes;
}

TextEncoder::TextEncoder(const Charset& charset, ByteWriter write)
    : utf8_(IsUtf8(charset)), write_(std::move(write)) {
  if (utf8_) return;
  if (std::optional<detail::PieceEncoder> converter = detail::OpenSystemEncoder(charset.name)) {
    appendConverted_ = std::move(converter->append);
    finishConverted_ = std::move(converter->finish);
  } else {
    utf8_ = true;  // a character set the converter does not know is written as UTF-8
  }
}

bool TextEncoder::Append(std::u16string_view units) {
  if (stopped_) return false;
  if (units.empty()) return true;
  // A high surrogate held back from the last piece is encoded now: joined with this piece's first
  // unit when that is a low surrogate, otherwise on its own.
  if (heldHigh_ != 0) {
    const char16_t pair[2] = {std::exchange(heldHigh_, 0), units[0]};
    const bool joined = detail::IsLowSurrogate(units[0]);
    if (!Encode(std::u16string_view(pair, joined ? 2 : 1))) return false;
    if (joined) units.remove_prefix(1);
  }
  // For example, a piece ending in U+D83D keeps that unit back, and a next piece starting with
  // U+DE00 completes the pair.
  if (!units.empty() && detail::IsHighSurrogate(units.back())) {
    heldHigh_ = units.back();
    units.remove_suffix(1);
  }
  return units.empty() || Encode(units);
}

bool TextEncoder::Finish() {
  if (stopped_) return false;
  if (heldHigh_ != 0) {
    const char16_t high = std::exchange(heldHigh_, 0);
    if (!Encode(std::u16string_view(&high, 1))) return false;
  }
  // On the UTF-8 path no converter was opened, so there is nothing to flush.
  if (!finishConverted_) return true;
  bytes_.clear();
  finishConverted_(bytes_);
  if (!bytes_.empty() && !write_(bytes_)) stopped_ = true;
  return !stopped_;
}

bool TextEncoder::Encode(std::u16string_view units) {
  std::string_view bytes;
  if (utf8_) {
    // Each UTF-16 unit needs at most 3 UTF-8 bytes, and a pair's 4 bytes fit within the 6 of its
    // two units. The buffer is replaced only when a larger piece arrives.
    if (utf8Room_ < 3 * units.size()) {
      utf8Room_ = 3 * units.size();
      utf8Bytes_ = std::make_unique_for_overwrite<char[]>(utf8Room_);
    }
    bytes = std::string_view(utf8Bytes_.get(), detail::EncodeUtf8(units, utf8Bytes_.get()));
  } else {
    bytes_.clear();
    appendConverted_(units, bytes_);
    bytes = bytes_;
  }
  // Once the writer returns false, stopped_ makes every later Append and Finish return false
  // without writing.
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
