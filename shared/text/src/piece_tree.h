#pragma once
// The document as a sequence of pieces, each a stretch of one buffer (the text as loaded, or one
// of the append-only blocks that hold everything typed or pasted since), kept in a treap ordered
// by position. Every node carries its subtree's UTF-16 length and line-end count, so an offset, a
// line number or a split point is found in logarithmic time, and an edit only splits and joins.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stored_buffer.h"
#include "text/text_snapshot.h"

namespace text {

struct Piece {
  std::uint32_t buffer = 0;
  std::uint64_t byteStart = 0;
  std::uint64_t byteEnd = 0;
  std::uint64_t unitStart = 0;  // code units of the buffer before byteStart
  std::uint64_t units = 0;
  std::uint64_t breaks = 0;
};

using UnitChunkVisitor = std::function<bool(std::u16string_view)>;

// Units handed to a visitor at once: large enough to make the call cost nothing, small enough
// to stay in the cache.
inline constexpr std::size_t kChunkUnits = std::size_t{1} << 16;

// Decodes the sequences from `first` up to `last` in one buffer's bytes onto chunk, handing the
// chunk to the visitor (and emptying it) whenever it holds kChunkUnits or more; either end may
// fall between the halves of a pair. False if the visitor stopped it.
bool DecodeStretch(const char* bytes, SequenceAt first, SequenceAt last, std::u16string& chunk,
                   const UnitChunkVisitor& visitor);

class PieceTree {
 public:
  // Edits go into blocks of editBlockBytes (0: the usual size).
  PieceTree(StoredBuffer original, std::uint64_t editBlockBytes);

  std::uint64_t Length() const { return nodes_[root_].units; }
  std::uint64_t Breaks() const { return nodes_[root_].breaks; }

  // Appends storage-form text to the add buffer; the piece that holds it (none for no text).
  std::vector<Piece> Add(std::string_view storage);
  // Replaces [start, start + length) with the pieces, in order; gives back the pieces removed.
  std::vector<Piece> Replace(std::uint64_t start, std::uint64_t length,
                             const std::vector<Piece>& inserted);

  // The one piece that reads as a followed by b, if b continues a in its buffer.
  std::optional<Piece> Join(const Piece& a, const Piece& b) const;

  // Start of line (counted from 0; line <= Breaks()).
  std::uint64_t LineStart(std::uint64_t line) const;
  // Line ends at or before offset.
  std::uint64_t LineOf(std::uint64_t offset) const;
  char16_t UnitAt(std::uint64_t offset) const;
  // Hands [start, end) to the visitor in chunks; false if the visitor stopped it.
  bool Read(std::uint64_t start, std::uint64_t end, const UnitChunkVisitor& visitor) const;

  // The text as it is now, readable from any thread for as long as the snapshot lives.
  TextSnapshot Snapshot() const;

  std::size_t PieceCount() const { return nodes_.size() - 1 - free_.size(); }
  std::size_t MemoryBytes() const;

 private:
  struct Node {
    Piece piece;
    std::uint64_t units = 0;
    std::uint64_t breaks = 0;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t priority = 0;
  };
  struct Located {
    std::uint32_t node = 0;
    std::uint64_t pieceStart = 0;
  };

  std::uint32_t NewNode(const Piece& piece, std::uint32_t priority);
  std::uint32_t NextPriority();
  void Update(std::uint32_t node);
  std::uint32_t Merge(std::uint32_t left, std::uint32_t right);
  void Split(std::uint32_t node, std::uint64_t units, std::uint32_t& left, std::uint32_t& right);
  bool ExtendRightmost(std::uint32_t node, const Piece& next);
  void Collect(std::uint32_t node, std::vector<Piece>& pieces);
  void CollectInOrder(std::uint32_t node, std::vector<Piece>& pieces) const;
  StoredBuffer& BlockWithRoomFor(std::uint64_t bytes, std::uint32_t& index);

  Piece MakePiece(std::uint32_t buffer, std::uint64_t byteStart, std::uint64_t byteEnd,
                  std::uint64_t unitStart, std::uint64_t units) const;
  Located Locate(std::uint64_t offset) const;
  std::vector<Piece> ReplaceAtBoundaries(std::uint64_t start, std::uint64_t length,
                                         const std::vector<Piece>& inserted);
  void SplitPairAt(std::uint64_t offset);
  void JoinCrLfAt(std::uint64_t offset);
  bool ReadNode(std::uint32_t node, std::uint64_t base, std::uint64_t start, std::uint64_t end,
                std::u16string& chunk, const UnitChunkVisitor& visitor) const;
  bool ReadPiece(const Piece& piece, std::uint64_t from, std::uint64_t to, std::u16string& chunk,
                 const UnitChunkVisitor& visitor) const;

  // [0] the text as loaded, then the blocks edits went into. Shared, so that a snapshot keeps
  // what it reads alive after the tree has gone.
  std::vector<std::shared_ptr<StoredBuffer>> buffers_;
  std::uint64_t editBlockBytes_;
  std::uint32_t openBlock_ = 0;  // the block typing goes on in; 0 before the first edit
  std::vector<Node> nodes_;      // [0] is the empty tree
  std::vector<std::uint32_t> free_;
  std::uint32_t root_ = 0;
  std::uint32_t random_ = 0x9E3779B9u;
};

}  // namespace text
