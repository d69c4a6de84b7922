#pragma once
// What a snapshot holds: the pieces in order, and shares in every buffer they point into.

#include <cstdint>
#include <memory>
#include <vector>

#include "piece_tree.h"
#include "stored_buffer.h"
#include "text/text_snapshot.h"

namespace text {

struct TextSnapshot::State {
  std::vector<Piece> pieces;
  std::vector<std::uint64_t> ends;  // units up to the end of each piece
  std::vector<std::shared_ptr<const StoredBuffer>> buffers;
  // Each buffer's bytes, taken when the snapshot was made: the open block's size is still
  // growing on the editing thread, so the buffer is not asked again.
  std::vector<const char*> bytes;
  // The block that was still taking edits when the snapshot was made. Its byte-to-unit index
  // may grow (and move) while the snapshot is read, so a piece in it is walked byte by byte;
  // every other buffer is complete and its index is used.
  std::uint32_t openBlock = 0;
};

}  // namespace text
