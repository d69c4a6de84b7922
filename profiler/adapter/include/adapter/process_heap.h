#pragma once
// Stand-ins for the process heap and the memory copy that the adapter query uses.

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr std::uint32_t HEAP_GENERATE_EXCEPTIONS = 0x04;
inline constexpr std::uint32_t HEAP_ZERO_MEMORY = 0x08;

struct ProcessHeap;  // opaque: callers only pass the handle back
using HeapHandle = ProcessHeap*;

HeapHandle GetProcessHeap();

// A block of the given size, zero-filled when HEAP_ZERO_MEMORY is set. HEAP_GENERATE_EXCEPTIONS
// is accepted but never makes a failure throw: every caller checks for null, so a failure is
// reported as null. A null heap handle gives null too.
void* HeapAlloc(HeapHandle heap, std::uint32_t flags, std::size_t bytes);

// Releases a block from HeapAlloc; a null block is accepted and ignored. True unless the heap
// handle is null.
bool HeapFree(HeapHandle heap, std::uint32_t flags, void* block);

// Copies bytes between possibly overlapping ranges.
void RtlMoveMemory(void* destination, const void* source, std::size_t bytes);

}  // namespace platform
