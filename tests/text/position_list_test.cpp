// The line index's four-byte positions must turn into eight-byte ones, without losing order or
// values, once a buffer passes 4 GiB; no test can load that much, so the list is tested alone.

#include <gtest/gtest.h>

#include <cstdint>

#include "position_list.h"

namespace {

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

TEST(PositionList, WidensPastFourGibibytesAndStillSearches) {
  text::PositionList list;
  list.push_back(5);
  list.push_back(k4GiB - 1);
  list.push_back(k4GiB + 7);  // widens
  list.push_back(k4GiB * 3);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1], k4GiB - 1);
  EXPECT_EQ(list[2], k4GiB + 7);
  EXPECT_EQ(list.LowerBound(k4GiB), 2u);
  EXPECT_EQ(list.LowerBound(6, 1), 1u);
  EXPECT_EQ(list.LastNotAbove(k4GiB + 6), 1u);
  EXPECT_EQ(list.LastNotAbove(k4GiB * 4), 3u);
}

TEST(PositionList, NarrowListAnswersSearchesBeyondWhatItCanHold) {
  text::PositionList list;
  list.push_back(1);
  list.push_back(9);
  EXPECT_EQ(list.LowerBound(k4GiB + 1), 2u);
  EXPECT_EQ(list.LastNotAbove(k4GiB + 1), 1u);

  text::PositionList wide;
  wide.push_back(k4GiB);
  list.Append(wide);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], 1u);
  EXPECT_EQ(list[2], k4GiB);
}

}  // namespace
