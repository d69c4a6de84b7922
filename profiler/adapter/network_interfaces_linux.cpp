#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "adapter/network_interfaces.h"

namespace platform {

namespace {

// A device link in sysfs marks an interface that sits on a bus (PCI, USB, virtio); veth,
// bridges, tap and the like have none. Inside a network namespace this is right only when sysfs
// was mounted for it, as `ip netns exec` does.
bool HasBackingDevice(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return false;
  }
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path("/sys/class/net") / name / "device",
                                 error);
}

}  // namespace

std::vector<NetworkInterface> ReadNetworkInterfaces() {
  std::vector<NetworkInterface> interfaces;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return interfaces;

  // Each link appears once with an AF_PACKET entry; the others are its IP addresses.
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);

    NetworkInterface described;
    described.index = static_cast<unsigned>(link->sll_ifindex);
    described.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    described.isLoopback =
        (entry->ifa_flags & IFF_LOOPBACK) != 0 || link->sll_hatype == ARPHRD_LOOPBACK;
    described.isPhysical = HasBackingDevice(described.name);
    described.addressLength = link->sll_halen;
    // Only 6-byte addresses are copied: longer ones (InfiniBand's 20 bytes) do not even fit
    // sll_addr, and shorter ones (tunnels) have no bytes worth reading.
    if (link->sll_halen == described.address.size()) {
      std::copy(link->sll_addr, link->sll_addr + described.address.size(),
                described.address.begin());
    }
    interfaces.push_back(std::move(described));
  }
  freeifaddrs(list);
  return interfaces;
}

}  // namespace platform
