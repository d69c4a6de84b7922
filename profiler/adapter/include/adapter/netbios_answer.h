#pragma once
// How the NetBIOS stand-in answers a request, given the machine's network interfaces. Kept
// apart from reading the interfaces so that every answer can be checked with made-up ones.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "adapter/ncb.h"
#include "adapter/network_interfaces.h"

namespace platform {

// The status part of the reply: the adapter's address, then counters and a name count that the
// stand-in does not keep, all zero (so no name table follows).
inline constexpr std::size_t kAdapterStatusReplySize = 60;

// LAN adapters are the interfaces that are not loopback and have a 6-byte hardware address;
// those backed by a device come first, and within each group the lower interface index first.
// The address of adapter number lana, or nothing when there are fewer adapters.
std::optional<HardwareAddress> LanAdapterAddress(std::span<const NetworkInterface> interfaces,
                                                 std::uint8_t lana);

// Carries out one request. The interfaces are listed only for a status request. Never writes
// more than ncb_length bytes into ncb_buffer, and writes nothing there when the request fails.
NetbiosReturnCode AnswerNetbios(
    NCB& ncb, const std::function<std::vector<NetworkInterface>()>& listInterfaces);

}  // namespace platform
