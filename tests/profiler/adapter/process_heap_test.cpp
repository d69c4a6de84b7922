#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "adapter/process_heap.h"

namespace {

TEST(ProcessHeapTest, ZeroMemoryFlagZeroesEvenAReusedBlock) {
  const platform::HeapHandle heap = platform::GetProcessHeap();
  ASSERT_NE(heap, nullptr);

  // Dirty a block and give it back, so that the allocator is likely to hand the same memory
  // out again: only real zeroing makes the next block come back clean.
  void* dirty = platform::HeapAlloc(heap, 0, 680);
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xAB, 680);
  EXPECT_TRUE(platform::HeapFree(heap, 0, dirty));

  auto* block = static_cast<std::uint8_t*>(platform::HeapAlloc(
      heap, platform::kHeapZeroMemory | platform::kHeapGenerateExceptions, 680));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + 680, [](std::uint8_t byte) { return byte == 0; }));
  EXPECT_TRUE(platform::HeapFree(heap, 0, block));
}

TEST(ProcessHeapTest, NullHeapGivesNoBlockAndRefusesRelease) {
  EXPECT_EQ(platform::HeapAlloc(nullptr, platform::kHeapZeroMemory, 680), nullptr);
  EXPECT_FALSE(platform::HeapFree(nullptr, 0, nullptr));
}

TEST(ProcessHeapTest, MoveMemoryHandlesOverlappingRanges) {
  std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 5, 6, 7, 8};
  platform::MoveBytes(bytes.data() + 2, bytes.data(), 6);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 2, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
