#include "adapter/process_heap.h"

#include <cstdlib>
#include <cstring>

namespace platform {

struct ProcessHeap {};

namespace {
ProcessHeap theProcessHeap;  // only its address is used, as the handle
}  // namespace

HeapHandle GetProcessHeap() { return &theProcessHeap; }

void* HeapAlloc(HeapHandle heap, std::uint32_t flags, std::size_t bytes) {
  if (heap == nullptr) return nullptr;
  // A zero-byte request still gets a distinct block that HeapFree accepts.
  const std::size_t size = bytes == 0 ? 1 : bytes;
  return (flags & kHeapZeroMemory) != 0 ? std::calloc(1, size) : std::malloc(size);
}

bool HeapFree(HeapHandle heap, std::uint32_t /*flags*/, void* block) {
  if (heap == nullptr) return false;
  std::free(block);
  return true;
}

void MoveBytes(void* destination, const void* source, std::size_t bytes) {
  std::memmove(destination, source, bytes);
}

}  // namespace platform
