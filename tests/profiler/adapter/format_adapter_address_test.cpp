/*
 * Checks Module1::FormatAdapterAddress against a table of six-byte addresses. Each row's bytes
 * must come out as two uppercase hex digits per byte, joined by single spaces, as UTF-16 text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "adapter/module1.h"

namespace {

struct FormatCase {
  const char* name;
  std::array<std::uint8_t, 6> bytes;
  std::u16string text;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }

class FormatAdapterAddressTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatAdapterAddressTest, GivesTwoUppercaseDigitsPerByteJoinedBySpaces) {
  const FormatCase& row = GetParam();
  const std::u16string text = Module1::FormatAdapterAddress(row.bytes);
  EXPECT_EQ(text, row.text);
  // Six pairs of digits plus five spaces make 6×2+5 = 17 units, whatever the byte values.
  EXPECT_EQ(text.size(), 17u);
}

// The rows cover both ends of the byte range, single digits that need a leading zero (0x01 → "01")
// and the letters A to F, which must be uppercase.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatAdapterAddressTest,
    ::testing::Values(
        FormatCase{"VendorAddress", {0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01}, u"00 0C 29 0A FF 01"},
        FormatCase{"AllZero", {0, 0, 0, 0, 0, 0}, u"00 00 00 00 00 00"},
        FormatCase{"AllFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, u"FF FF FF FF FF FF"},
        FormatCase{"SingleDigits", {0x01, 0x02, 0x09, 0x0A, 0x0B, 0x0F}, u"01 02 09 0A 0B 0F"},
        FormatCase{"TensBoundary", {0x10, 0xA0, 0xF0, 0x1F, 0xAB, 0xCD}, u"10 A0 F0 1F AB CD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
