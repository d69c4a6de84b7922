#pragma once
// The machine's network interfaces, as much of them as the NetBIOS stand-in needs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

struct NetworkInterface {
  unsigned index = 0;  // the kernel's interface index
  std::string name;
  bool isLoopback = false;
  bool isPhysical = false;        // backed by a device, not made up by software (veth, tap)
  std::size_t addressLength = 0;  // of the link-layer address: 6 for Ethernet, 20 InfiniBand
  HardwareAddress address{};      // holds the address only when addressLength is 6
};

// As the running system reports them, in its order; empty when they cannot be read.
std::vector<NetworkInterface> ReadNetworkInterfaces();

}  // namespace platform
