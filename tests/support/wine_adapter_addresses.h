#pragma once
// The machine's Ethernet addresses as Linux lists them, seen from a Windows program under Wine
// through its Z: drive, in the form the profiler shows one ("02 FC 00 00 00 01"); empty when
// not running under Wine.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace ostiv::test {

inline std::set<std::string> MachineAdapterAddresses() {
  std::set<std::string> addresses;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("Z:/sys/class/net", error)) {
    std::ifstream typeFile(entry.path() / "type");
    std::ifstream addressFile(entry.path() / "address");
    int type = 0;
    std::string address;
    // ARPHRD_ETHER: loopback (772) and tunnels have no address of six bytes.
    if (typeFile >> type && type == 1 && addressFile >> address && address.size() == 17) {
      for (char& c : address) c = c == ':' ? ' ' : static_cast<char>(std::toupper(c));
      addresses.insert(address);
    }
  }
  return addresses;
}

}  // namespace ostiv::test
