/*
 * Builds and queries one buffer's indexes. Append updates the line-end list, the unit total and a
 * unit checkpoint every kBlock bytes, one byte at a time. UnitsBefore and ByteOfUnit start from a
 * block's checkpoint and scan from there, or answer at once while every byte so far is ASCII.
 * CountBreaks, BreakEnd and BreaksBefore binary-search terminators_ over the byte span they are
 * given.
 */
#include "stored_buffer.h"

#include <algorithm>
#include <stdexcept>

#include "storage_codec.h"

namespace text {

// checkpoints_[0] is 0: no units lie before byte 0.
StoredBuffer::StoredBuffer() { checkpoints_.push_back(0); }

StoredBuffer StoredBuffer::ForEdits(std::uint64_t capacity) {
  StoredBuffer buffer;
  buffer.editBlock_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(capacity));
  buffer.capacity_ = capacity;
  return buffer;
}

void StoredBuffer::Append(std::string_view storage) {
  // Growing past the room made at the start would move bytes a snapshot may be reading.
  if (storage.size() > Room()) throw std::logic_error("edit buffer overfilled");
  char* const block = editBlock_.get();
  for (const char c : storage) {
    const auto byte = static_cast<unsigned char>(c);
    const std::uint64_t pos = size_;
    // A CR is recorded only once the next byte shows it is not the first half of CR LF, so a CR
    // that ends the bytes so far is not yet in the list.
    if (pos > 0 && block[pos - 1] == '\r' && byte != '\n') terminators_.push_back(pos - 1);
    if (byte == '\n') terminators_.push_back(pos);
    if (byte >= 0x80) ascii_ = false;
    // Units are counted at lead bytes: a four-byte sequence adds 2, any other lead 1, a
    // continuation byte nothing.
    if (!IsContinuation(byte)) units_ += UnitsOfLead(byte);
    block[pos] = c;
    size_ = pos + 1;
    // After byte 255 is written size_ is 256, and checkpoints_[1] records the units of bytes 0 to
    // 255.
    if (size_ % kBlock == 0) checkpoints_.push_back(units_);
  }
}

std::size_t StoredBuffer::MemoryBytes() const {
  const std::size_t bytes = editBlock_ ? capacity_ : loaded_.capacity();
  return bytes + checkpoints_.MemoryBytes() + terminators_.MemoryBytes();
}

std::uint64_t StoredBuffer::UnitsBefore(std::uint64_t byte) const {
  // While every byte is ASCII, each byte is one unit.
  if (ascii_) return byte;
  const std::uint64_t block = byte / kBlock;
  std::uint64_t units = checkpoints_[block];
  const auto* bytes = reinterpret_cast<const unsigned char*>(Bytes().data());
  // Byte 600 starts from checkpoint 2 (byte 512) and scans 88 bytes.
  for (std::uint64_t i = block * kBlock; i < byte; ++i) {
    if (!IsContinuation(bytes[i])) units += UnitsOfLead(bytes[i]);
  }
  return units;
}

SequenceAt StoredBuffer::ByteOfUnit(std::uint64_t unit) const {
  if (ascii_) return {unit, false};
  const std::uint64_t block = checkpoints_.LastNotAbove(unit);
  std::uint64_t units = checkpoints_[block];
  std::uint64_t i = block * kBlock;
  const auto* bytes = reinterpret_cast<const unsigned char*>(Bytes().data());
  const std::uint64_t size = size_;
  while (i < size && IsContinuation(bytes[i])) ++i;
  while (i < size) {
    const unsigned width = UnitsOfLead(bytes[i]);
    if (units == unit) return {i, false};
    // unit is the second half of the pair starting at i.
    if (units + width > unit) return {i, true};
    units += width;
    i += SequenceLength(bytes[i]);
  }
  return {size, false};
}

std::uint64_t StoredBuffer::CountBreaks(std::uint64_t start, std::uint64_t end) const {
  if (end <= start) return 0;
  const std::size_t first = terminators_.LowerBound(start);
  // last - first counts the recorded terminators in [start, end - 1); a line end at the final byte
  // is added below, recorded or not. Bytes "a\nb\r" over [0, 4): one terminator before byte 3,
  // plus the final CR, gives 2.
  const std::size_t last = terminators_.LowerBound(end - 1, first);
  const char lastByte = Bytes()[end - 1];
  return (last - first) + (lastByte == '\n' || lastByte == '\r' ? 1 : 0);
}

std::uint64_t StoredBuffer::BreakEnd(std::uint64_t start, std::uint64_t end,
                                     std::uint64_t k) const {
  const std::size_t first = terminators_.LowerBound(start);
  const std::size_t last = terminators_.LowerBound(end - 1, first);
  // The k-th recorded terminator sits at index first + k - 1; a k past those is the line end at
  // the final byte, which ends at end.
  if (k <= last - first) return terminators_[first + k - 1] + 1;
  return end;
}

std::uint64_t StoredBuffer::BreaksBefore(std::uint64_t start, std::uint64_t byte) const {
  const std::size_t first = terminators_.LowerBound(start);
  // Counts the terminators at positions in [start, byte).
  return terminators_.LowerBound(byte, first) - first;
}

}  // namespace text
