/*
 * Reads a snapshot's text out as UTF-16 chunks. The state is shared and never changed, and holds
 * pieces, each a stretch of one byte buffer, with the running totals of their code units in
 * `ends`. Read finds the first piece it needs, turns each piece's unit offsets into byte positions
 * through SequenceOf, and lets DecodeStretch fill a shared chunk and hand it to the visitor.
 * Whatever is left in the chunk is handed over at the end.
 */
#include "text/text_snapshot.h"

#include <algorithm>
#include <utility>

#include "snapshot_state.h"
#include "storage_codec.h"

namespace text {

namespace {

// The sequence that holds the code unit `units` after the one at byte `from`, found without the
// buffer's index. Only used inside one block of edits, so the walk is short.
SequenceAt WalkUnits(const char* data, std::uint64_t from, std::uint64_t units) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  std::uint64_t at = from;
  while (true) {
    const unsigned width = UnitsOfLead(bytes[at]);
    if (units == 0) return {at, false};
    // A count that ends inside a multi-unit sequence returns that sequence, marked true. For
    // example, a width of 2 and units of 1 means half a surrogate pair.
    if (units < width) return {at, true};
    units -= width;
    at += SequenceLength(bytes[at]);
  }
}

SequenceAt SequenceOf(const TextSnapshot::State& state, const Piece& piece, std::uint64_t unit) {
  // A piece's two ends are known, so neither needs a lookup.
  if (unit == 0) return {piece.byteStart, false};
  if (unit == piece.units) return {piece.byteEnd, false};
  // The open block's buffer has no index yet, so the position is found by walking from the piece's
  // start.
  if (piece.buffer == state.openBlock) {
    return WalkUnits(state.bytes[piece.buffer], piece.byteStart, unit);
  }
  return state.buffers[piece.buffer]->ByteOfUnit(piece.unitStart + unit);
}

}  // namespace

TextSnapshot::TextSnapshot() : state_(std::make_shared<const State>()) {}

TextSnapshot::TextSnapshot(std::shared_ptr<const State> state) : state_(std::move(state)) {}

std::size_t TextSnapshot::Length() const {
  return state_->ends.empty() ? 0 : static_cast<std::size_t>(state_->ends.back());
}

bool TextSnapshot::Read(Range range, const ChunkVisitor& visitor) const {
  const State& state = *state_;
  const std::uint64_t length = Length();
  const std::uint64_t start = std::min<std::uint64_t>(range.start, length);
  // Clamped to the text: with a length of 10 and a start of 12, both ends become 10 and nothing is
  // read.
  const std::uint64_t end = start + std::min<std::uint64_t>(range.length, length - start);
  if (start >= end) return true;
  std::u16string chunk;
  chunk.reserve(
      static_cast<std::size_t>(std::min<std::uint64_t>(end - start, 2 * kChunkUnits + 8)));
  // The first piece whose running end exceeds start: with ends {5, 9} and a start of 5, that is
  // piece 1.
  auto piece = static_cast<std::size_t>(
      std::upper_bound(state.ends.begin(), state.ends.end(), start) - state.ends.begin());
  for (; piece < state.pieces.size(); ++piece) {
    const Piece& at = state.pieces[piece];
    const std::uint64_t pieceStart = state.ends[piece] - at.units;
    if (pieceStart >= end) break;
    const std::uint64_t from = std::max(start, pieceStart) - pieceStart;
    const std::uint64_t to = std::min(end, state.ends[piece]) - pieceStart;
    if (!DecodeStretch(state.bytes[at.buffer], SequenceOf(state, at, from),
                       SequenceOf(state, at, to), chunk, visitor)) {
      return false;
    }
  }
  // Hands over the last partial chunk, and makes no call when nothing is left.
  return chunk.empty() || visitor(chunk);
}

bool TextSnapshot::ReadAll(const ChunkVisitor& visitor) const {
  return Read(Range{0, Length()}, visitor);
}

std::u16string TextSnapshot::Text() const {
  std::u16string text;
  text.reserve(Length());
  ReadAll([&text](std::u16string_view chunk) {
    text.append(chunk);
    return true;
  });
  return text;
}

}  // namespace text
