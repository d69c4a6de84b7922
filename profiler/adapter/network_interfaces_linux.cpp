#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "adapter/network_interfaces.h"

namespace platform {

namespace {

// Asked of the interface itself through a socket, so that the answer belongs to the caller's
// network namespace: sysfs answers by name for whichever namespace it was mounted in (`unshare
// -n` and `nsenter` keep the host's), and may not be mounted at all. A device on a bus (PCI,
// USB, virtio) reports where it sits; veth, ifb, macvlan and vxlan report nothing, and loopback
// and some others do not answer.
bool HasBackingDevice(int socketFd, const std::string& name) {
  if (socketFd < 0 || name.empty() || name.size() >= IFNAMSIZ) return false;
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  ifreq request{};
  std::memcpy(request.ifr_name, name.data(), name.size());
  request.ifr_data = reinterpret_cast<char*>(&info);
  if (ioctl(socketFd, SIOCETHTOOL, &request) != 0) return false;
  const std::string_view busInfo(info.bus_info, strnlen(info.bus_info, sizeof info.bus_info));
  // Software drivers that fill the field anyway: bridges write "N/A", tun and tap their kind.
  return !busInfo.empty() && busInfo != "N/A" && busInfo != "tun" && busInfo != "tap";
}

}  // namespace

std::vector<NetworkInterface> ReadNetworkInterfaces() {
  std::vector<NetworkInterface> interfaces;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return interfaces;
  const int query = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);

  // Each link appears once with an AF_PACKET entry; the others are its IP addresses.
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);

    NetworkInterface described;
    described.index = static_cast<unsigned>(link->sll_ifindex);
    described.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    described.isLoopback =
        (entry->ifa_flags & IFF_LOOPBACK) != 0 || link->sll_hatype == ARPHRD_LOOPBACK;
    described.isPhysical = HasBackingDevice(query, described.name);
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
  if (query >= 0) close(query);
  return interfaces;
}

}  // namespace platform
