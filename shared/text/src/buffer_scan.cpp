// The one pass over a loaded buffer: line ends, code units per block and validation together,
// sixteen bytes at a time where the processor has SSE2, split across threads for large buffers.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "storage_codec.h"
#include "stored_buffer.h"

namespace text {

namespace {

// Below this a thread costs more than it saves.
constexpr std::uint64_t kBytesPerThread = std::uint64_t{8} << 20;

struct PartResult {
  PositionList terminators;
  bool valid = true;
  bool ascii = true;
  bool outOfMemory = false;
};

// Every continuation byte at the start of a block must finish the sequence whose lead byte lies
// just before the block; that lead's own block checked the rest of it.
bool BlockStartIsWhole(const unsigned char* bytes, std::uint64_t blockStart, std::uint64_t first) {
  if (first == blockStart) return true;
  for (std::uint64_t q = blockStart; q > 0 && blockStart - q < 3;) {
    --q;
    if (!IsContinuation(bytes[q])) return bytes[q] >= 0xC0 && q + SequenceLength(bytes[q]) == first;
  }
  return false;
}

// Code units of the sequences led in [blockStart, blockEnd); false if one is not valid.
bool CountBlockUnits(const unsigned char* bytes, std::uint64_t size, std::uint64_t blockStart,
                     std::uint64_t blockEnd, std::uint64_t& units) {
  std::uint64_t i = blockStart;
  while (i < blockEnd && IsContinuation(bytes[i])) ++i;
  if (!BlockStartIsWhole(bytes, blockStart, i)) return false;
  units = 0;
  while (i < blockEnd) {
#if defined(__SSE2__)
    // Mostly-ASCII text with the odd accent: skip sixteen plain bytes at a time.
    if (i + 16 <= blockEnd &&
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) == 0) {
      units += 16;
      i += 16;
      continue;
    }
#endif
    if (bytes[i] < 0x80) {
      ++units;
      ++i;
      continue;
    }
    const unsigned length = ValidSequenceAt(bytes + i, size - i);
    if (length == 0) return false;
    units += length == 4 ? 2 : 1;
    i += length;
  }
  return true;
}

inline void NoteBreak(const unsigned char* bytes, std::uint64_t size, std::uint64_t pos,
                      PositionList& terminators) {
  if (bytes[pos] == '\n' || (pos + 1 < size && bytes[pos + 1] != '\n')) terminators.push_back(pos);
}

// Scans blocks [firstBlock, endBlock); writes each block's units to blockUnits[block].
void ScanBlocks(const unsigned char* bytes, std::uint64_t size, std::uint64_t firstBlock,
                std::uint64_t endBlock, std::uint64_t* blockUnits, PartResult& result) {
  for (std::uint64_t block = firstBlock; block < endBlock; ++block) {
    const std::uint64_t start = block * StoredBuffer::kBlock;
    const std::uint64_t end = std::min(size, start + StoredBuffer::kBlock);
    bool high = false;
    std::uint64_t i = start;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= end; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      high |= _mm_movemask_epi8(v) != 0;
      auto breaks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
      while (breaks != 0) {
        NoteBreak(bytes, size, i + static_cast<unsigned>(std::countr_zero(breaks)),
                  result.terminators);
        breaks &= breaks - 1;
      }
    }
#endif
    for (; i < end; ++i) {
      high |= bytes[i] >= 0x80;
      if (bytes[i] == '\n' || bytes[i] == '\r') NoteBreak(bytes, size, i, result.terminators);
    }
    if (!high) {
      // A continuation byte is high, so an all-ASCII block has none left over from before.
      blockUnits[block] = end - start;
      continue;
    }
    result.ascii = false;
    if (!CountBlockUnits(bytes, size, start, end, blockUnits[block])) {
      result.valid = false;
      return;
    }
  }
}

// An exception must not leave a worker thread: it would end the program, where running out of
// memory is something the caller reports and survives.
void ScanPart(const unsigned char* bytes, std::uint64_t size, std::uint64_t firstBlock,
              std::uint64_t endBlock, std::uint64_t* blockUnits, PartResult& result) {
  try {
    ScanBlocks(bytes, size, firstBlock, endBlock, blockUnits, result);
  } catch (const std::bad_alloc&) {
    result.outOfMemory = true;
  }
}

}  // namespace

struct BufferScan {
  static std::optional<StoredBuffer> Run(std::string&& bytes, unsigned threads) {
    StoredBuffer buffer;
    buffer.loaded_ = std::move(bytes);
    buffer.size_ = buffer.loaded_.size();
    const std::uint64_t size = buffer.size_;
    const auto* data = reinterpret_cast<const unsigned char*>(buffer.loaded_.data());
    const std::uint64_t blocks = (size + StoredBuffer::kBlock - 1) / StoredBuffer::kBlock;

    if (threads == 0) {
      const std::uint64_t wanted = std::max<std::uint64_t>(1, size / kBytesPerThread);
      threads = static_cast<unsigned>(
          std::min<std::uint64_t>(wanted, std::max(1u, std::thread::hardware_concurrency())));
    }
    threads = static_cast<unsigned>(
        std::clamp<std::uint64_t>(threads, 1, std::max<std::uint64_t>(1, blocks)));

    std::vector<std::uint64_t> blockUnits(blocks + 1, 0);
    std::vector<PartResult> parts(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    const std::uint64_t perPart = blocks / threads;
    const std::uint64_t extra = blocks % threads;
    std::uint64_t next = 0;
    for (unsigned part = 0; part < threads; ++part) {
      const std::uint64_t first = next;
      next += perPart + (part < extra ? 1 : 0);
      if (part + 1 < threads) {
        try {
          workers.emplace_back(ScanPart, data, size, first, next, blockUnits.data(),
                               std::ref(parts[part]));
          continue;
        } catch (const std::system_error&) {
          // No thread to be had (each needs room for its stack): this one scans the part.
        } catch (const std::bad_alloc&) {
        }
      }
      ScanPart(data, size, first, next, blockUnits.data(), parts[part]);
    }
    for (std::thread& worker : workers) worker.join();

    const bool outOfMemory = std::any_of(parts.begin(), parts.end(),
                                         [](const PartResult& part) { return part.outOfMemory; });
    if (outOfMemory) {
      bytes = std::move(buffer.loaded_);
      throw std::bad_alloc();
    }
    std::size_t terminatorCount = 0;
    for (const PartResult& part : parts) {
      if (!part.valid) {
        bytes = std::move(buffer.loaded_);
        return std::nullopt;
      }
      buffer.ascii_ = buffer.ascii_ && part.ascii;
      terminatorCount += part.terminators.size();
    }
    if (parts.size() == 1) {
      buffer.terminators_ = std::move(parts[0].terminators);
    } else {
      buffer.terminators_.reserve(terminatorCount);
      for (PartResult& part : parts) {
        buffer.terminators_.Append(part.terminators);
        part.terminators = {};
      }
    }
    buffer.terminators_.shrink_to_fit();

    buffer.checkpoints_.assign(size / StoredBuffer::kBlock + 1, 0);
    std::uint64_t units = 0;
    for (std::uint64_t block = 0; block < blocks; ++block) {
      if (block < buffer.checkpoints_.size()) buffer.checkpoints_.set(block, units);
      units += blockUnits[block];
    }
    if (blocks < buffer.checkpoints_.size()) buffer.checkpoints_.set(blocks, units);
    buffer.units_ = units;
    return buffer;
  }
};

std::optional<StoredBuffer> StoredBuffer::Scan(std::string&& bytes, unsigned threads) {
  return BufferScan::Run(std::move(bytes), threads);
}

}  // namespace text
