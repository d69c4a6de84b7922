#pragma once
// The process heap and the memory copy that the adapter query uses: the platform's heap on
// Windows, a stand-in over the C library on Linux.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

// The platform's flag values under names of our own: its names are macros in its headers.
#if defined(_WIN32)
inline constexpr std::uint32_t kHeapGenerateExceptions = HEAP_GENERATE_EXCEPTIONS;
inline constexpr std::uint32_t kHeapZeroMemory = HEAP_ZERO_MEMORY;
#else
inline constexpr std::uint32_t kHeapGenerateExceptions = 0x04;
inline constexpr std::uint32_t kHeapZeroMemory = 0x08;
#endif

struct ProcessHeap;  // opaque: callers only pass the handle back
using HeapHandle = ProcessHeap*;

HeapHandle GetProcessHeap();

// A block of the given size, zero-filled when kHeapZeroMemory is set. kHeapGenerateExceptions
// is accepted but never makes a failure throw: every caller checks for null, so a failure is
// reported as null. A null heap handle gives null too.
void* HeapAlloc(HeapHandle heap, std::uint32_t flags, std::size_t bytes);

// Releases a block from HeapAlloc; a null block is accepted and ignored. True unless the heap
// handle is null.
bool HeapFree(HeapHandle heap, std::uint32_t flags, void* block);

// Copies bytes between possibly overlapping ranges, as the platform's move-memory call does.
void MoveBytes(void* destination, const void* source, std::size_t bytes);

}  // namespace platform
