/*
 * Tests how an adapter address is chosen from a list of network interfaces and how a NetBIOS
 * control block is answered. LanAdapterAddress skips loopback and any interface whose address is
 * not 6 bytes. It ranks physical interfaces before virtual ones, then orders by lower index, and
 * the adapter number picks the n-th entry in that ranking. AnswerNetbios is run against a
 * guard-filled buffer and a counted interface listing, so each test can show exactly which bytes
 * were written and whether the interfaces were looked at. Failing requests must report the same
 * code in both status fields and leave the buffer untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "adapter/netbios_answer.h"

namespace {

using platform::HardwareAddress;
using platform::NCB;
using platform::NetbiosReturnCode;
using platform::NetworkInterface;

NetworkInterface Ethernet(unsigned index, const char* name, HardwareAddress address,
                          bool physical) {
  // The fields follow the struct's order: index, name, a flag set only by Loopback, the physical
  // flag, the address length and the address.
  return {index, name, false, physical, 6, address};
}

// The address length is 6 and the address is all zeros, so only the loopback flag keeps this
// interface out; the OnlyLoopback row expects nullopt.
NetworkInterface Loopback(unsigned index) { return {index, "lo", true, false, 6, {}}; }

// An interface whose address is not 6 bytes: its bytes are never looked at, so the ones given
// here would show if they were.
NetworkInterface OtherLinkLayer(unsigned index, const char* name, std::size_t addressLength,
                                bool physical) {
  return {index, name, false, physical, addressLength, {0xBA, 0xD0, 0xBA, 0xD0, 0xBA, 0xD0}};
}

// Each row uses distinct addresses, so the expected value shows which interface won.
constexpr HardwareAddress kAddressA{0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01};
constexpr HardwareAddress kAddressB{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr HardwareAddress kAddressC{0x02, 0x00, 0x00, 0x00, 0x00, 0x0C};

// lana is the adapter number asked for; address is nullopt when no adapter ranks at that number.
struct ChoiceCase {
  const char* name;
  std::vector<NetworkInterface> interfaces;
  std::uint8_t lana;
  std::optional<HardwareAddress> address;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const ChoiceCase& row, std::ostream* out) { *out << row.name; }

class LanAdapterAddressTest : public ::testing::TestWithParam<ChoiceCase> {};

// Example: in SecondAdapterFollowsTheSameOrder the ranking is eth0 (physical, 5), then eth1
// (physical, 6), then veth0 (virtual, 2). Number 1 is therefore eth1, which gives kAddressB.
TEST_P(LanAdapterAddressTest, PicksTheAdapterByNumber) {
  const ChoiceCase& row = GetParam();
  EXPECT_EQ(platform::LanAdapterAddress(row.interfaces, row.lana), row.address);
}

// The rows are listed out of index order, so a result that followed list order rather than the
// ranking would fail.
INSTANTIATE_TEST_SUITE_P(
    Table, LanAdapterAddressTest,
    ::testing::Values(
        ChoiceCase{"NoInterfaces", {}, 0, std::nullopt},
        ChoiceCase{"OnlyLoopback", {Loopback(1)}, 0, std::nullopt},
        ChoiceCase{"EthernetBesideLoopback",
                   {Loopback(1), Ethernet(2, "eth0", kAddressA, true)},
                   0,
                   kAddressA},
        ChoiceCase{"LowerIndexFirstWhateverTheListOrder",
                   {Ethernet(7, "eth1", kAddressB, true), Ethernet(3, "eth0", kAddressA, true)},
                   0,
                   kAddressA},
        ChoiceCase{"PhysicalBeforeVirtualWithLowerIndex",
                   {Ethernet(2, "veth0", kAddressB, false), Ethernet(5, "eth0", kAddressA, true)},
                   0,
                   kAddressA},
        ChoiceCase{"VirtualWhenNothingPhysical",
                   {Loopback(1), Ethernet(4, "tap1", kAddressC, false),
                    Ethernet(3, "veth0", kAddressB, false)},
                   0,
                   kAddressB},
        ChoiceCase{"OtherAddressLengthsSkipped",
                   {OtherLinkLayer(2, "ib0", 20, true), OtherLinkLayer(3, "tun0", 0, false),
                    OtherLinkLayer(4, "ipip0", 4, false), Ethernet(9, "veth0", kAddressB, false)},
                   0,
                   kAddressB},
        ChoiceCase{"OnlyOtherAddressLengths",
                   {OtherLinkLayer(2, "ib0", 20, true), OtherLinkLayer(3, "tun0", 0, false)},
                   0,
                   std::nullopt},
        ChoiceCase{"SecondAdapterFollowsTheSameOrder",
                   {Ethernet(2, "veth0", kAddressC, false), Ethernet(6, "eth1", kAddressB, true),
                    Ethernet(5, "eth0", kAddressA, true)},
                   1,
                   kAddressB},
        ChoiceCase{"NumberPastTheLastAdapter",
                   {Loopback(1), Ethernet(2, "eth0", kAddressA, true)},
                   1,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply buffer of 680 bytes filled with a guard value, so that any byte written shows.
class AnswerNetbiosTest : public ::testing::Test {
 protected:
  // Any byte that no longer equals this value was written by the code under test.
  static constexpr std::uint8_t kGuard = 0xC5;

  // The default request is an adapter status query for "*", padded with spaces to 16 bytes, over
  // the whole 680-byte buffer. Each test changes only the field it exercises.
  AnswerNetbiosTest() {
    buffer.fill(kGuard);
    ncb.ncb_command = platform::kNcbAdapterStatus;
    std::memcpy(ncb.ncb_callname, "*               ", 16);
    ncb.ncb_buffer = buffer.data();
    ncb.ncb_length = static_cast<std::uint16_t>(buffer.size());
  }

  // The listing lambda counts its calls, so a test can prove the interface list was never asked
  // for.
  NetbiosReturnCode Answer() {
    return platform::AnswerNetbios(ncb, [this] {
      ++listings;
      return interfaces;
    });
  }

  // True when every byte from offset to the end of the buffer still holds the guard.
  bool BufferUntouchedFrom(std::size_t offset) const {
    return std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(offset), buffer.end(),
                       [](std::uint8_t byte) { return byte == kGuard; });
  }

  std::array<std::uint8_t, 680> buffer{};
  NCB ncb{};
  // Loopback plus one physical Ethernet interface, so adapter 0 resolves to kAddressA.
  std::vector<NetworkInterface> interfaces{Loopback(1), Ethernet(2, "eth0", kAddressA, true)};
  int listings = 0;
};

// Both status fields start at 0x99, so finding them at 0 shows that Answer wrote them.
TEST_F(AnswerNetbiosTest, ResetSucceedsWithoutLookingAtInterfacesOrBuffer) {
  ncb.ncb_command = platform::kNcbReset;
  ncb.ncb_retcode = 0x99;
  ncb.ncb_cmd_cplt = 0x99;

  EXPECT_EQ(Answer(), NetbiosReturnCode::Success);
  EXPECT_EQ(ncb.ncb_retcode, 0x00);
  EXPECT_EQ(ncb.ncb_cmd_cplt, 0x00);
  EXPECT_EQ(listings, 0);
  EXPECT_TRUE(BufferUntouchedFrom(0));
}

// The reply is the 6-byte address followed by zeros up to kAdapterStatusReplySize. Nothing past
// that size is written, and ncb_length shrinks from 680 to the reply size.
TEST_F(AnswerNetbiosTest, StatusReplyStartsWithTheAddressAndStaysWithinItsSize) {
  EXPECT_EQ(Answer(), NetbiosReturnCode::Success);

  EXPECT_TRUE(std::equal(kAddressA.begin(), kAddressA.end(), buffer.begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + 6, buffer.begin() + platform::kAdapterStatusReplySize,
                          [](std::uint8_t byte) { return byte == 0; }));
  EXPECT_TRUE(BufferUntouchedFrom(platform::kAdapterStatusReplySize));
  EXPECT_EQ(ncb.ncb_length, platform::kAdapterStatusReplySize);
  EXPECT_EQ(ncb.ncb_retcode, 0x00);
  EXPECT_EQ(ncb.ncb_cmd_cplt, 0x00);
}

// With a length of 4, which is below the reply size, only the first 4 address bytes are copied.
// The length stays 4 and the result is IncompleteReply rather than a failure.
TEST_F(AnswerNetbiosTest, ShortBufferGetsOnlyItsLengthAndAnIncompleteReply) {
  ncb.ncb_length = 4;
  EXPECT_EQ(Answer(), NetbiosReturnCode::IncompleteReply);
  EXPECT_TRUE(std::equal(kAddressA.begin(), kAddressA.begin() + 4, buffer.begin()));
  EXPECT_TRUE(BufferUntouchedFrom(4));
  EXPECT_EQ(ncb.ncb_length, 4);
}

// arrange spoils one part of the default request or interface list before Answer runs.
struct FailingCase {
  const char* name;
  std::function<void(NCB&, std::vector<NetworkInterface>&)> arrange;
  NetbiosReturnCode code;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const FailingCase& row, std::ostream* out) { *out << row.name; }

class FailingNetbiosRequestTest : public AnswerNetbiosTest,
                                  public ::testing::WithParamInterface<FailingCase> {};

// ncb_retcode and ncb_cmd_cplt both hold the code's byte value, and not a single buffer byte is
// written on failure.
TEST_P(FailingNetbiosRequestTest, LeavesTheBufferAsItWasAndSaysWhy) {
  GetParam().arrange(ncb, interfaces);
  const NetbiosReturnCode code = Answer();
  EXPECT_EQ(code, GetParam().code);
  EXPECT_EQ(ncb.ncb_retcode, static_cast<std::uint8_t>(code));
  EXPECT_EQ(ncb.ncb_cmd_cplt, static_cast<std::uint8_t>(code));
  EXPECT_TRUE(BufferUntouchedFrom(0));
}

// Each row breaks one thing. Only loopback, or adapter number 1 with a single adapter, gives
// InvalidAdapter. A named remote gives NoAnswer, a zero length gives IllegalBuffer, and a command
// the code does not handle gives IllegalCommand.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingNetbiosRequestTest,
    ::testing::Values(
        FailingCase{"NoAdapter",
                    [](NCB&, std::vector<NetworkInterface>& list) { list = {Loopback(1)}; },
                    NetbiosReturnCode::InvalidAdapter},
        FailingCase{"AdapterNumberTooHigh",
                    [](NCB& ncb, std::vector<NetworkInterface>&) { ncb.ncb_lana_num = 1; },
                    NetbiosReturnCode::InvalidAdapter},
        FailingCase{"RemoteName",
                    [](NCB& ncb, std::vector<NetworkInterface>&) {
                      // The name is padded with spaces to 16 bytes like the default "*"; any name
                      // other than "*" counts as remote.
                      std::memcpy(ncb.ncb_callname, "SERVER          ", 16);
                    },
                    NetbiosReturnCode::NoAnswer},
        FailingCase{"ZeroLength",
                    [](NCB& ncb, std::vector<NetworkInterface>&) { ncb.ncb_length = 0; },
                    NetbiosReturnCode::IllegalBuffer},
        FailingCase{"UnknownCommand",
                    [](NCB& ncb, std::vector<NetworkInterface>&) { ncb.ncb_command = 0x10; },
                    NetbiosReturnCode::IllegalCommand}),
    [](const auto& info) { return std::string(info.param.name); });

// Netbios with no control block at all must return IllegalCommand rather than dereference it.
TEST(NetbiosTest, NullBufferAndNullBlockAreRefusedWithoutCrashing) {
  EXPECT_EQ(platform::Netbios(nullptr), NetbiosReturnCode::IllegalCommand);

  NCB ncb{};
  ncb.ncb_command = platform::kNcbAdapterStatus;
  ncb.ncb_callname[0] = '*';
  // The length is nonzero, so what gets refused is the null ncb_buffer left by
  // value-initialisation, not a zero length.
  ncb.ncb_length = 680;
  EXPECT_EQ(platform::Netbios(&ncb), NetbiosReturnCode::IllegalBuffer);
}

}  // namespace
