/*
 * Converts UTF-16 code units to the storage form and back. StorageWriter may be fed in several
 * calls: a high surrogate that ends one call waits in pendingHigh_ until the next call or Finish,
 * so a pair split across calls still becomes one four-byte sequence. A lone surrogate is written
 * as its own three-byte sequence, which the decoder turns back into the same unit.
 */
#include "text/storage_form.h"

#include <algorithm>

#include "storage_codec.h"

namespace text {

void StorageWriter::Append(std::u16string_view units) {
  bytes_.reserve(bytes_.size() + units.size());
  std::size_t i = 0;
  // A low surrogate at the start completes the held high one; anything else leaves the held one to
  // be written alone.
  if (pendingHigh_ != 0 && !units.empty()) {
    if (IsLowSurrogate(units[0])) {
      AppendCodePoint(bytes_, CombineSurrogates(pendingHigh_, units[0]));
      i = 1;
    } else {
      AppendCodePoint(bytes_, pendingHigh_);
    }
    pendingHigh_ = 0;
  }
  for (; i < units.size(); ++i) {
    // A run of ASCII is stored as it is, in one go: most files are mostly ASCII.
    std::size_t run = i;
    while (run < units.size() && units[run] < 0x80) ++run;
    // Runs of two or more take the bulk path; a single ASCII unit falls through to the push_back
    // below.
    if (run - i > 1) {
      const std::size_t used = bytes_.size();
      bytes_.resize(used + (run - i));
      std::transform(units.begin() + static_cast<std::ptrdiff_t>(i),
                     units.begin() + static_cast<std::ptrdiff_t>(run), bytes_.begin() + static_cast<std::ptrdiff_t>(used),
                     [](char16_t unit) { return static_cast<char>(unit); });
      // The loop's ++i then lands on run, the first unit not yet written.
      i = run - 1;
      continue;
    }
    const char16_t unit = units[i];
    if (unit < 0x80) {
      bytes_.push_back(static_cast<char>(unit));
    } else if (IsHighSurrogate(unit)) {
      if (i + 1 == units.size()) {
        pendingHigh_ = unit;
      } else if (IsLowSurrogate(units[i + 1])) {
        AppendCodePoint(bytes_, CombineSurrogates(unit, units[i + 1]));
        ++i;
      } else {
        AppendCodePoint(bytes_, unit);
      }
    } else {
      AppendCodePoint(bytes_, unit);
    }
  }
}

std::string StorageWriter::Finish() {
  if (pendingHigh_ != 0) AppendCodePoint(bytes_, pendingHigh_);
  pendingHigh_ = 0;
  std::string bytes = std::move(bytes_);
  // Clearing after the move leaves the writer empty and ready for reuse, whatever state the
  // moved-from string is in.
  bytes_.clear();
  return bytes;
}

std::string ToStorageForm(std::u16string_view units) {
  StorageWriter writer;
  writer.Append(units);
  return writer.Finish();
}

std::u16string FromStorageForm(std::string_view bytes) {
  std::u16string units;
  // A byte yields at most one unit, so this covers the output.
  units.reserve(bytes.size());
  DecodeStorage(bytes.data(), bytes.size(), units);
  return units;
}

}  // namespace text
