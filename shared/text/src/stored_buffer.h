#pragma once
// One buffer of text in storage form with what the piece tree needs to find its way in it in
// logarithmic time: where every line ends, and how many UTF-16 code units lie before each block
// of bytes. The loaded file's buffer is scanned once and never changes; a buffer for edits only
// grows, within a block of room allocated when it is made and never reallocated, so its bytes
// never move: a piece that points into either stays valid for as long as the buffer lives, and
// bytes once written may be read on another thread while later ones are appended.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "position_list.h"

namespace text {

struct SequenceAt {
  std::uint64_t byte = 0;
  // The code unit asked for is the low half of the surrogate pair that starts at byte.
  bool insidePair = false;
};

class StoredBuffer {
 public:
  // Bytes between two unit checkpoints: a lookup scans at most this much.
  static constexpr std::uint64_t kBlock = 256;

  StoredBuffer();
  // Takes the bytes without copying them. If they are not in storage form the answer is empty
  // and the bytes are back in the caller's string. threads = 0 lets the size decide.
  static std::optional<StoredBuffer> Scan(std::string&& bytes, unsigned threads);
  // An empty buffer for edits with room for `capacity` bytes, allocated now.
  static StoredBuffer ForEdits(std::uint64_t capacity);

  // What Append may still take without moving the bytes already written.
  std::uint64_t Room() const { return editBlock_ ? capacity_ - size_ : 0; }
  // storage.size() must not exceed Room().
  void Append(std::string_view storage);

  std::string_view Bytes() const {
    return {editBlock_ ? editBlock_.get() : loaded_.data(), static_cast<std::size_t>(size_)};
  }
  std::uint64_t Size() const { return size_; }
  std::uint64_t Units() const { return units_; }
  std::size_t MemoryBytes() const;

  // byte must start a sequence.
  std::uint64_t UnitsBefore(std::uint64_t byte) const;
  SequenceAt ByteOfUnit(std::uint64_t unit) const;

  // A line ends after each LF, after each CR not followed by LF, and, inside [start, end), after
  // its last byte if that is a CR or LF: a CR cut off from its LF ends a line, since the piece
  // tree never puts an LF-led piece after a CR-ended one.
  std::uint64_t CountBreaks(std::uint64_t start, std::uint64_t end) const;
  // Byte just after the k-th (from 1) line end in [start, end).
  std::uint64_t BreakEnd(std::uint64_t start, std::uint64_t end, std::uint64_t k) const;
  // Line ends in [start, end) at or before byte, for start <= byte < end.
  std::uint64_t BreaksBefore(std::uint64_t start, std::uint64_t byte) const;

 private:
  friend struct BufferScan;

  // The loaded file's bytes, taken by move and never changed again.
  std::string loaded_;
  // A buffer for edits writes into this block alone. A string appended to within its capacity
  // would keep its bytes in place too, but only a vector's guarantee to do so is written down;
  // a block that is never reallocated needs none.
  std::unique_ptr<char[]> editBlock_;
  std::uint64_t capacity_ = 0;  // of editBlock_
  std::uint64_t size_ = 0;
  bool ascii_ = true;
  std::uint64_t units_ = 0;
  // checkpoints_[k]: code units of the sequences whose lead byte lies before byte k * kBlock.
  PositionList checkpoints_;
  // Position of each LF, and of each CR whose next byte is present and is not LF: the byte that
  // ends a line. A CR at the very end waits for the next byte.
  PositionList terminators_;
};

}  // namespace text
