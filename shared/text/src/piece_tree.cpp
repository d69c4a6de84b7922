/*
 * Keeps the document as a treap of pieces, each a byte range and its unit count and line-break
 * count in one stored buffer: buffer 0 holds the loaded text and later buffers are blocks that Add
 * appends typed and pasted text to. Nodes live in nodes_ and point to each other by index, with
 * index 0 as the empty child, and freed indices are reused through free_. Every node caches the
 * units and breaks of its whole subtree, so Locate, LineStart and LineOf find an offset or a line
 * by one descent from root_. Replace splits surrogate pairs at the edit's ends, cuts the range out
 * with Split, merges the new pieces in and rejoins CR LF pairs, returning the removed pieces.
 * Snapshot copies the piece list and shares the buffers.
 */
#include "piece_tree.h"

#include <algorithm>
#include <utility>

#include "snapshot_state.h"
#include "storage_codec.h"

namespace text {

namespace {

// A block for a run of typing: many keys to an allocation, and little left unused when a paste
// moves on to the next one.
constexpr std::uint64_t kEditBlockBytes = std::uint64_t{64} << 10;

}  // namespace

// An editBlockBytes of 0 picks the 64 KiB default; the loaded text always becomes buffer 0, and an
// empty text gets no piece at all.
PieceTree::PieceTree(StoredBuffer original, std::uint64_t editBlockBytes)
    : editBlockBytes_(editBlockBytes == 0 ? kEditBlockBytes : editBlockBytes) {
  buffers_.push_back(std::make_shared<StoredBuffer>(std::move(original)));
  // This default node at index 0 is never passed to Update, so a missing child adds nothing to the
  // sums Update takes.
  nodes_.emplace_back();
  const StoredBuffer& loaded = *buffers_[0];
  if (loaded.Size() > 0) {
    root_ = NewNode(MakePiece(0, 0, loaded.Size(), 0, loaded.Units()), NextPriority());
  }
}

// Xorshift step with shifts 13, 17 and 5; a zero state would stay zero. Random priorities give the
// heap order that keeps the tree's expected depth logarithmic.
std::uint32_t PieceTree::NextPriority() {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

// A reused index is reset first, so no child links from its earlier use carry over.
std::uint32_t PieceTree::NewNode(const Piece& piece, std::uint32_t priority) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    nodes_[index] = Node{};
  } else {
    index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& node = nodes_[index];
  node.piece = piece;
  node.priority = priority;
  node.units = piece.units;
  node.breaks = piece.breaks;
  return index;
}

// The children's sums must already be current, so callers update from the bottom up after changing
// a child.
void PieceTree::Update(std::uint32_t index) {
  Node& node = nodes_[index];
  node.units = nodes_[node.left].units + node.piece.units + nodes_[node.right].units;
  node.breaks = nodes_[node.left].breaks + node.piece.breaks + nodes_[node.right].breaks;
}

// Every unit of left must come before every unit of right; the higher priority becomes the root,
// and a tie goes to left.
std::uint32_t PieceTree::Merge(std::uint32_t left, std::uint32_t right) {
  if (left == 0) return right;
  if (right == 0) return left;
  if (nodes_[left].priority >= nodes_[right].priority) {
    const std::uint32_t merged = Merge(nodes_[left].right, right);
    nodes_[left].right = merged;
    Update(left);
    return left;
  }
  const std::uint32_t merged = Merge(left, nodes_[right].left);
  nodes_[right].left = merged;
  Update(right);
  return right;
}

// Gives left the first `units` code units and right the rest. Example: a 5-unit left subtree, a
// 10-unit piece and units = 8 give cut 3, a 3-unit head and a 7-unit tail that takes over the old
// right subtree.
void PieceTree::Split(std::uint32_t index, std::uint64_t units, std::uint32_t& left,
                      std::uint32_t& right) {
  if (index == 0) {
    left = right = 0;
    return;
  }
  const std::uint64_t leftUnits = nodes_[nodes_[index].left].units;
  const std::uint64_t pieceUnits = nodes_[index].piece.units;
  if (units <= leftUnits) {
    std::uint32_t inner;
    Split(nodes_[index].left, units, left, inner);
    nodes_[index].left = inner;
    Update(index);
    right = index;
  } else if (units >= leftUnits + pieceUnits) {
    std::uint32_t inner;
    Split(nodes_[index].right, units - leftUnits - pieceUnits, inner, right);
    nodes_[index].right = inner;
    Update(index);
    left = index;
  } else {
    // The cut falls inside this piece: the head stays here, the tail becomes a node of the same
    // priority, which keeps both halves valid treaps.
    const Piece piece = nodes_[index].piece;
    const std::uint64_t cut = units - leftUnits;
    const StoredBuffer& buffer = *buffers_[piece.buffer];
    // The cut must fall on a whole sequence, which Replace ensures by splitting pairs at both ends
    // first.
    const std::uint64_t cutByte = buffer.ByteOfUnit(piece.unitStart + cut).byte;
    const Piece head = MakePiece(piece.buffer, piece.byteStart, cutByte, piece.unitStart, cut);
    const Piece tail =
        MakePiece(piece.buffer, cutByte, piece.byteEnd, piece.unitStart + cut, piece.units - cut);
    const std::uint32_t oldRight = nodes_[index].right;
    const std::uint32_t tailNode = NewNode(tail, nodes_[index].priority);
    nodes_[tailNode].right = oldRight;
    Update(tailNode);
    nodes_[index].piece = head;
    nodes_[index].right = 0;
    Update(index);
    left = index;
    right = tailNode;
  }
}

// Walks to the last piece of the subtree and grows it when next starts at that piece's last byte
// in the same buffer; the sums are redone on the way back up, and an empty subtree refuses.
bool PieceTree::ExtendRightmost(std::uint32_t index, const Piece& next) {
  if (index == 0) return false;
  if (nodes_[index].right != 0) {
    if (!ExtendRightmost(nodes_[index].right, next)) return false;
    Update(index);
    return true;
  }
  const Piece& piece = nodes_[index].piece;
  if (piece.buffer != next.buffer || piece.byteEnd != next.byteStart) return false;
  nodes_[index].piece = MakePiece(piece.buffer, piece.byteStart, next.byteEnd, piece.unitStart,
                                  piece.units + next.units);
  Update(index);
  return true;
}

// Besides listing the pieces in order, every node visited goes back on free_, so the collected
// subtree must not be used afterwards.
void PieceTree::Collect(std::uint32_t index, std::vector<Piece>& pieces) {
  if (index == 0) return;
  Collect(nodes_[index].left, pieces);
  pieces.push_back(nodes_[index].piece);
  Collect(nodes_[index].right, pieces);
  free_.push_back(index);
}

// The break count is taken from the buffer's own index for the byte range.
Piece PieceTree::MakePiece(std::uint32_t buffer, std::uint64_t byteStart, std::uint64_t byteEnd,
                           std::uint64_t unitStart, std::uint64_t units) const {
  return Piece{buffer,    byteStart, byteEnd,
               unitStart, units,     buffers_[buffer]->CountBreaks(byteStart, byteEnd)};
}

// Returns the node holding the offset and that piece's start; an offset at or past the end gives
// node 0 with base equal to the length.
PieceTree::Located PieceTree::Locate(std::uint64_t offset) const {
  std::uint32_t index = root_;
  std::uint64_t base = 0;
  while (index != 0) {
    const Node& node = nodes_[index];
    const std::uint64_t leftUnits = nodes_[node.left].units;
    if (offset < base + leftUnits) {
      index = node.left;
    } else if (offset < base + leftUnits + node.piece.units) {
      return {index, base + leftUnits};
    } else {
      base += leftUnits + node.piece.units;
      index = node.right;
    }
  }
  return {0, base};
}

// A paste too large for what is left of the open block gets a block of its own, of its size, and
// typing goes on in the open one; anything smaller that does not fit opens the next block.
StoredBuffer& PieceTree::BlockWithRoomFor(std::uint64_t bytes, std::uint32_t& index) {
  if (openBlock_ != 0 && buffers_[openBlock_]->Room() >= bytes) {
    index = openBlock_;
    return *buffers_[index];
  }
  // With the 64 KiB default, a paste of 32 KiB or more gets a block of exactly its size and leaves
  // openBlock_ alone; a smaller one that does not fit opens a fresh 64 KiB block, leaving the old
  // block's remainder unused.
  const bool ownBlock = bytes >= editBlockBytes_ / 2;
  buffers_.push_back(
      std::make_shared<StoredBuffer>(StoredBuffer::ForEdits(ownBlock ? bytes : editBlockBytes_)));
  index = static_cast<std::uint32_t>(buffers_.size() - 1);
  if (!ownBlock) openBlock_ = index;
  return *buffers_[index];
}

// Yields at most one piece, none for empty text; its units are the buffer's unit count after the
// append minus the count before.
std::vector<Piece> PieceTree::Add(std::string_view storage) {
  if (storage.empty()) return {};
  std::uint32_t index = 0;
  StoredBuffer& buffer = BlockWithRoomFor(storage.size(), index);
  const std::uint64_t byteStart = buffer.Size();
  const std::uint64_t unitStart = buffer.Units();
  buffer.Append(storage);
  return {MakePiece(index, byteStart, buffer.Size(), unitStart, buffer.Units() - unitStart)};
}

// Only pieces that are byte-adjacent in the same buffer join.
std::optional<Piece> PieceTree::Join(const Piece& a, const Piece& b) const {
  if (a.buffer != b.buffer || a.byteEnd != b.byteStart) return std::nullopt;
  return MakePiece(a.buffer, a.byteStart, b.byteEnd, a.unitStart, a.units + b.units);
}

// Returns the removed pieces in document order, for the history to put back later.
std::vector<Piece> PieceTree::ReplaceAtBoundaries(std::uint64_t start, std::uint64_t length,
                                                  const std::vector<Piece>& inserted) {
  std::uint32_t before, rest, removedTree, after;
  Split(root_, start, before, rest);
  Split(rest, length, removedTree, after);
  std::vector<Piece> removed;
  Collect(removedTree, removed);
  std::uint32_t middle = 0;
  for (const Piece& piece : inserted) {
    // Typing appends to the add buffer right where the previous key's piece ends: growing that
    // piece keeps a long run of typing to one node.
    if (middle == 0 && ExtendRightmost(before, piece)) continue;
    middle = Merge(middle, NewNode(piece, NextPriority()));
  }
  root_ = Merge(Merge(before, middle), after);
  return removed;
}

// A cut between the halves of a surrogate pair cannot point into the buffer, where the pair is
// one four-byte sequence; the pair is replaced by its two halves in three-byte form, which read
// back as the same two code units.
void PieceTree::SplitPairAt(std::uint64_t offset) {
  // Offset 0 and the end cannot lie inside a pair.
  if (offset == 0 || offset >= Length()) return;
  const Located at = Locate(offset);
  const Piece& piece = nodes_[at.node].piece;
  // A piece's start is always between sequences.
  if (offset == at.pieceStart) return;
  const StoredBuffer& buffer = *buffers_[piece.buffer];
  const SequenceAt sequence = buffer.ByteOfUnit(piece.unitStart + (offset - at.pieceStart));
  if (!sequence.insidePair) return;
  std::u16string pair;
  DecodeStorage(buffer.Bytes().data() + sequence.byte, 4, pair);
  std::string halves;
  AppendCodePoint(halves, pair[0]);
  AppendCodePoint(halves, pair[1]);
  // Each half is stored as its own three-byte sequence; the pair spanning offset-1 and offset is
  // then replaced by the two new pieces.
  const Piece high = Add(std::string_view(halves).substr(0, 3))[0];
  const Piece low = Add(std::string_view(halves).substr(3))[0];
  ReplaceAtBoundaries(offset - 1, 2, {high, low});
}

// A CR LF pair must never be split across two pieces, or each piece would count a line end of
// its own. Where an edit brings a CR-ended piece next to an LF-led one, both characters move into
// one new two-byte piece.
void PieceTree::JoinCrLfAt(std::uint64_t offset) {
  if (offset == 0 || offset >= Length()) return;
  const Located before = Locate(offset - 1);
  const Piece& left = nodes_[before.node].piece;
  if (before.pieceStart + left.units != offset) return;
  // The left piece must end at offset with a CR byte and the next piece must start with an LF
  // byte.
  if (buffers_[left.buffer]->Bytes()[left.byteEnd - 1] != '\r') return;
  const Located after = Locate(offset);
  const Piece& right = nodes_[after.node].piece;
  if (buffers_[right.buffer]->Bytes()[right.byteStart] != '\n') return;
  // The pair is stored afresh in an edit block and the two units around offset are replaced by it.
  const std::vector<Piece> pair = Add("\r\n");
  ReplaceAtBoundaries(offset - 1, 2, pair);
}

std::vector<Piece> PieceTree::Replace(std::uint64_t start, std::uint64_t length,
                                      const std::vector<Piece>& inserted) {
  // Both ends are split before any Split call, so ByteOfUnit never lands inside a four-byte
  // sequence.
  SplitPairAt(start);
  SplitPairAt(start + length);
  std::vector<Piece> removed = ReplaceAtBoundaries(start, length, inserted);
  // Pieces taken back from the history can hold a pair cut apart by two separate deletions, so
  // every boundary between them is checked, not only the edit's two ends.
  JoinCrLfAt(start);
  std::uint64_t boundary = start;
  for (const Piece& piece : inserted) {
    boundary += piece.units;
    JoinCrLfAt(boundary);
  }
  return removed;
}

// Line n starts just after the n-th line end; a line past the last end starts at Length().
std::uint64_t PieceTree::LineStart(std::uint64_t line) const {
  if (line == 0) return 0;
  if (line > Breaks()) return Length();
  std::uint32_t index = root_;
  std::uint64_t base = 0;
  std::uint64_t wanted = line;
  while (index != 0) {
    const Node& node = nodes_[index];
    const Node& left = nodes_[node.left];
    if (wanted <= left.breaks) {
      index = node.left;
      continue;
    }
    wanted -= left.breaks;
    base += left.units;
    const Piece& piece = node.piece;
    if (wanted <= piece.breaks) {
      const StoredBuffer& buffer = *buffers_[piece.buffer];
      // BreakEnd gives the byte just after the wanted break inside the piece; when that is the
      // piece's end, the line starts where the next piece does.
      const std::uint64_t end = buffer.BreakEnd(piece.byteStart, piece.byteEnd, wanted);
      if (end == piece.byteEnd) return base + piece.units;
      // UnitsBefore counts from the buffer's start, so the piece's unitStart is taken off to get
      // the offset within the piece.
      return base + buffer.UnitsBefore(end) - piece.unitStart;
    }
    wanted -= piece.breaks;
    base += piece.units;
    index = node.right;
  }
  return Length();
}

std::uint64_t PieceTree::LineOf(std::uint64_t offset) const {
  // An offset at or past the end lies on the last line, whose index equals the break count.
  if (offset >= Length()) return Breaks();
  std::uint32_t index = root_;
  std::uint64_t base = 0;
  std::uint64_t breaks = 0;
  while (index != 0) {
    const Node& node = nodes_[index];
    const Node& left = nodes_[node.left];
    if (offset < base + left.units) {
      index = node.left;
      continue;
    }
    base += left.units;
    breaks += left.breaks;
    const Piece& piece = node.piece;
    if (offset < base + piece.units) {
      const StoredBuffer& buffer = *buffers_[piece.buffer];
      const std::uint64_t byte = buffer.ByteOfUnit(piece.unitStart + (offset - base)).byte;
      // Line ends in the earlier pieces plus those in this piece before the offset's byte.
      return breaks + buffer.BreaksBefore(piece.byteStart, byte);
    }
    base += piece.units;
    breaks += piece.breaks;
    index = node.right;
  }
  return breaks;
}

// When the offset is the second unit of a pair, the decoded pair's low half is the answer.
char16_t PieceTree::UnitAt(std::uint64_t offset) const {
  if (offset >= Length()) return 0;
  const Located at = Locate(offset);
  const Piece& piece = nodes_[at.node].piece;
  const StoredBuffer& buffer = *buffers_[piece.buffer];
  const SequenceAt sequence = buffer.ByteOfUnit(piece.unitStart + (offset - at.pieceStart));
  const auto lead = static_cast<unsigned char>(buffer.Bytes()[sequence.byte]);
  std::u16string units;
  DecodeStorage(buffer.Bytes().data() + sequence.byte, SequenceLength(lead), units);
  return sequence.insidePair ? units[1] : units[0];
}

// One chunk buffer is shared across all pieces; pieces append to it, DecodeStretch hands it over
// once it reaches kChunkUnits, and the remainder is handed over here.
bool PieceTree::Read(std::uint64_t start, std::uint64_t end,
                     const UnitChunkVisitor& visitor) const {
  end = std::min(end, Length());
  if (start >= end) return true;
  std::u16string chunk;
  chunk.reserve(std::min<std::uint64_t>(end - start, 2 * kChunkUnits + 8));
  if (!ReadNode(root_, 0, start, end, chunk, visitor)) return false;
  return chunk.empty() || visitor(chunk);
}

// Visits in document order, skipping any subtree wholly outside [start, end); base is where this
// subtree's text starts.
bool PieceTree::ReadNode(std::uint32_t index, std::uint64_t base, std::uint64_t start,
                         std::uint64_t end, std::u16string& chunk,
                         const UnitChunkVisitor& visitor) const {
  if (index == 0) return true;
  const Node& node = nodes_[index];
  const std::uint64_t pieceStart = base + nodes_[node.left].units;
  const std::uint64_t pieceEnd = pieceStart + node.piece.units;
  if (start < pieceStart && !ReadNode(node.left, base, start, end, chunk, visitor)) return false;
  if (start < pieceEnd && end > pieceStart) {
    const std::uint64_t from = std::max(start, pieceStart) - pieceStart;
    const std::uint64_t to = std::min(end, pieceEnd) - pieceStart;
    if (!ReadPiece(node.piece, from, to, chunk, visitor)) return false;
  }
  if (end > pieceEnd && !ReadNode(node.right, pieceEnd, start, end, chunk, visitor)) return false;
  return true;
}

bool PieceTree::ReadPiece(const Piece& piece, std::uint64_t from, std::uint64_t to,
                          std::u16string& chunk, const UnitChunkVisitor& visitor) const {
  const StoredBuffer& buffer = *buffers_[piece.buffer];
  // A range at a piece's edge uses the piece's own byte bounds without a lookup.
  const SequenceAt first =
      from == 0 ? SequenceAt{piece.byteStart, false} : buffer.ByteOfUnit(piece.unitStart + from);
  const SequenceAt last = to == piece.units ? SequenceAt{piece.byteEnd, false}
                                            : buffer.ByteOfUnit(piece.unitStart + to);
  return DecodeStretch(buffer.Bytes().data(), first, last, chunk, visitor);
}

bool DecodeStretch(const char* bytes, SequenceAt first, SequenceAt last, std::u16string& chunk,
                   const UnitChunkVisitor& visitor) {
  // A stretch starting at the low half of a pair takes only that half and skips the four-byte
  // sequence.
  if (first.insidePair) {
    std::u16string pair;
    DecodeStorage(bytes + first.byte, 4, pair);
    chunk.push_back(pair[1]);
    first.byte += 4;
  }
  std::uint64_t at = first.byte;
  while (at < last.byte) {
    std::uint64_t stop = std::min<std::uint64_t>(last.byte, at + kChunkUnits);
    while (stop < last.byte && IsContinuation(static_cast<unsigned char>(bytes[stop]))) ++stop;
    DecodeStorage(bytes + at, stop - at, chunk);
    at = stop;
    if (chunk.size() >= kChunkUnits) {
      if (!visitor(chunk)) return false;
      // Keeps the capacity: the next chunk decodes into the same memory.
      chunk.clear();
    }
  }
  // A range may end between the halves of a pair: only the high half belongs to it.
  if (last.insidePair && first.byte <= last.byte) {
    std::u16string pair;
    DecodeStorage(bytes + last.byte, 4, pair);
    chunk.push_back(pair[0]);
  }
  return true;
}

// Unlike Collect, this leaves the nodes in place and frees nothing.
void PieceTree::CollectInOrder(std::uint32_t index, std::vector<Piece>& pieces) const {
  if (index == 0) return;
  CollectInOrder(nodes_[index].left, pieces);
  pieces.push_back(nodes_[index].piece);
  CollectInOrder(nodes_[index].right, pieces);
}

TextSnapshot PieceTree::Snapshot() const {
  auto state = std::make_shared<TextSnapshot::State>();
  state->pieces.reserve(PieceCount());
  CollectInOrder(root_, state->pieces);
  state->ends.reserve(state->pieces.size());
  std::uint64_t end = 0;
  // Each entry is the cumulative end of a piece: pieces of 3 and 5 units give 3 and 8.
  for (const Piece& piece : state->pieces) state->ends.push_back(end += piece.units);
  // Holding the buffers' shared pointers keeps every byte the pieces point into alive after this
  // tree is gone.
  state->buffers.assign(buffers_.begin(), buffers_.end());
  state->bytes.reserve(buffers_.size());
  for (const auto& buffer : buffers_) state->bytes.push_back(buffer->Bytes().data());
  state->openBlock = openBlock_;
  return TextSnapshot(std::move(state));
}

std::size_t PieceTree::MemoryBytes() const {
  // Counts reserved capacity, not only what is in use.
  std::size_t total = nodes_.capacity() * sizeof(Node) + free_.capacity() * sizeof(std::uint32_t);
  total += buffers_.capacity() * sizeof(buffers_[0]);
  for (const auto& buffer : buffers_) total += sizeof(StoredBuffer) + buffer->MemoryBytes();
  return total;
}

}  // namespace text
