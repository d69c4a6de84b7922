#include <windows.h>

#include <cstring>

#include "adapter/process_heap.h"

namespace platform {

HeapHandle GetProcessHeap() { return reinterpret_cast<HeapHandle>(::GetProcessHeap()); }

void* HeapAlloc(HeapHandle heap, std::uint32_t flags, std::size_t bytes) {
  if (heap == nullptr) return nullptr;
  // With the flag the platform raises a structured exception on failure, which C++ cannot
  // catch; every caller checks for null instead.
  return ::HeapAlloc(reinterpret_cast<HANDLE>(heap), flags & ~kHeapGenerateExceptions, bytes);
}

bool HeapFree(HeapHandle heap, std::uint32_t flags, void* block) {
  if (heap == nullptr) return false;
  if (block == nullptr) return true;
  return ::HeapFree(reinterpret_cast<HANDLE>(heap), flags, block) != FALSE;
}

void MoveBytes(void* destination, const void* source, std::size_t bytes) {
  std::memmove(destination, source, bytes);
}

}  // namespace platform
