// The NetBIOS stand-in answering any request about any list of network interfaces: it never
// writes outside the ncb_length bytes of the buffer, writes nothing when the request fails, and
// a status reply begins with the address of the adapter that was asked for.
//
// Input: byte 0 the command, byte 1 the adapter number, bytes 2-3 ncb_length (little-endian),
// byte 4 flags (bit 0: no buffer; bit 1: the call name does not start with '*'), then one
// interface per 10 bytes: index (2 bytes), flags (bit 0 loopback, bit 1 backed by a device),
// address length, six address bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adapter/ncb.h"
#include "adapter/netbios_answer.h"
#include "adapter/network_interfaces.h"
#include "fuzz_expect.h"

namespace {

using platform::NCB;
using platform::NetbiosReturnCode;
using platform::NetworkInterface;

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kInterfaceSize = 10;
constexpr std::uint8_t kUntouched = 0xA5;

// Interfaces as the system lists them: every index at most once.
std::vector<NetworkInterface> InterfacesFrom(const std::uint8_t* data, std::size_t size) {
  std::vector<NetworkInterface> interfaces;
  std::set<unsigned> indexes;
  for (std::size_t at = 0; at + kInterfaceSize <= size; at += kInterfaceSize) {
    NetworkInterface described;
    described.index = data[at] | (unsigned{data[at + 1]} << 8);
    if (!indexes.insert(described.index).second) continue;
    described.name = "if" + std::to_string(described.index);
    described.isLoopback = (data[at + 2] & 1) != 0;
    described.isPhysical = (data[at + 2] & 2) != 0;
    described.addressLength = data[at + 3];
    if (described.addressLength == 6) std::copy_n(data + at + 4, 6, described.address.begin());
    interfaces.push_back(described);
  }
  return interfaces;
}

// Adapter number lana: devices before software interfaces, lower index first.
const NetworkInterface* ExpectedAdapter(const std::vector<NetworkInterface>& interfaces,
                                        std::uint8_t lana) {
  std::vector<const NetworkInterface*> adapters;
  for (const auto& candidate : interfaces) {
    if (!candidate.isLoopback && candidate.addressLength == 6) adapters.push_back(&candidate);
  }
  std::stable_sort(adapters.begin(), adapters.end(), [](const auto* a, const auto* b) {
    return a->isPhysical != b->isPhysical ? a->isPhysical : a->index < b->index;
  });
  return lana < adapters.size() ? adapters[lana] : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderSize) return 0;
  const std::vector<NetworkInterface> interfaces =
      InterfacesFrom(data + kHeaderSize, size - kHeaderSize);
  int listings = 0;
  const auto listInterfaces = [&] {
    ++listings;
    return interfaces;
  };

  NCB ncb{};
  ncb.ncb_command = data[0];
  ncb.ncb_lana_num = data[1];
  const std::uint16_t length = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
  ncb.ncb_length = length;
  std::memset(ncb.ncb_callname, ' ', sizeof ncb.ncb_callname);
  ncb.ncb_callname[0] = (data[4] & 2) != 0 ? 'X' : '*';
  const bool noBuffer = (data[4] & 1) != 0;
  // Exactly ncb_length bytes, so that the sanitizers see any write beyond them.
  const std::unique_ptr<std::uint8_t[]> buffer(noBuffer ? nullptr : new std::uint8_t[length]);
  if (buffer) std::memset(buffer.get(), kUntouched, length);
  ncb.ncb_buffer = buffer.get();

  const NetbiosReturnCode result = platform::AnswerNetbios(ncb, listInterfaces);

  FUZZ_EXPECT(ncb.ncb_retcode == static_cast<std::uint8_t>(result));
  FUZZ_EXPECT(ncb.ncb_cmd_cplt == static_cast<std::uint8_t>(result));
  const bool answered =
      result == NetbiosReturnCode::Success || result == NetbiosReturnCode::IncompleteReply;
  const bool untouched =
      !buffer || std::all_of(buffer.get(), buffer.get() + length,
                             [](std::uint8_t byte) { return byte == kUntouched; });

  if (ncb.ncb_command != platform::kNcbAdapterStatus) {
    FUZZ_EXPECT(listings == 0);
    FUZZ_EXPECT(untouched);
    FUZZ_EXPECT(result == (ncb.ncb_command == platform::kNcbReset
                               ? NetbiosReturnCode::Success
                               : NetbiosReturnCode::IllegalCommand));
    return 0;
  }
  if (!answered) {
    FUZZ_EXPECT(untouched);
    FUZZ_EXPECT(ncb.ncb_length == length);
  }
  if (noBuffer || length == 0) {
    FUZZ_EXPECT(result == NetbiosReturnCode::IllegalBuffer);
    return 0;
  }
  if (ncb.ncb_callname[0] != '*') {
    FUZZ_EXPECT(result == NetbiosReturnCode::NoAnswer);
    return 0;
  }

  const NetworkInterface* const adapter = ExpectedAdapter(interfaces, ncb.ncb_lana_num);
  if (adapter == nullptr) {
    FUZZ_EXPECT(result == NetbiosReturnCode::InvalidAdapter);
    return 0;
  }
  FUZZ_EXPECT(answered);
  FUZZ_EXPECT(ncb.ncb_length <= length);
  FUZZ_EXPECT((result == NetbiosReturnCode::Success) ==
              (ncb.ncb_length == platform::kAdapterStatusReplySize));
  const std::size_t shown = std::min<std::size_t>(ncb.ncb_length, 6);
  FUZZ_EXPECT(std::equal(buffer.get(), buffer.get() + shown, adapter->address.begin()));
  // Beyond what the reply says it wrote, the buffer is as it was.
  FUZZ_EXPECT(std::all_of(buffer.get() + ncb.ncb_length, buffer.get() + length,
                          [](std::uint8_t byte) { return byte == kUntouched; }));
  return 0;
}
