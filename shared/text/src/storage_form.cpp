#include "text/storage_form.h"

#include "storage_codec.h"

namespace text {

void StorageWriter::Append(std::u16string_view units) {
  bytes_.reserve(bytes_.size() + units.size());
  std::size_t i = 0;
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
  units.reserve(bytes.size());
  DecodeStorage(bytes.data(), bytes.size(), units);
  return units;
}

}  // namespace text
