// The real NetBIOS stand-in, end to end: each case builds a network namespace with the
// interfaces it wants and runs the probe program there, with `ip netns exec` (which also mounts
// the namespace's own sysfs) or as `nsenter` does (which keeps whatever sysfs the caller has).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "run_command.h"
#include "running_in_ci.h"

namespace {

using ostiv::test::CommandResult;
using ostiv::test::RunCommand;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// How the probe enters the namespace; "{probe}" is the probe program.
const char* const kWithItsOwnSysfs = "ip netns exec {ns} '{probe}'";
// The sysfs of another namespace, in which eth0 is a device, as the host's is on most machines.
// It is mounted in a mount namespace of the probe's own, so nothing else sees it.
const char* const kWithAnotherNamespacesSysfs =
    "unshare --mount --propagation private sh -c 'mount -t tmpfs ostiv-sysfs /sys && "
    "mkdir -p /sys/class/net/eth0/device && exec nsenter --net=/run/netns/{ns} \"{probe}\"'";

struct NamespaceCase {
  const char* name;
  // Run in order; "{ns}" is the namespace the probe runs in, "{peer}" a second one that can
  // take the far end of a veth pair.
  std::vector<std::string> setup;
  std::string expected;
  const char* probe = kWithItsOwnSysfs;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const NamespaceCase& row, std::ostream* out) { *out << row.name; }

class AdapterNamespaceTest : public ::testing::TestWithParam<NamespaceCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      if (ostiv::test::RunningInCi()) FAIL() << "network namespace tests need root, and CI is set";
      GTEST_SKIP() << "network namespace tests need root; skipped (they run when CI is set)";
    }
    // Unique per run and per case: ctest may run several of these at once.
    const std::string stem = "ostiv-adapter-" + std::to_string(getpid()) + "-";
    ns_ = stem + "probe";
    peer_ = stem + "peer";
    for (const std::string& name : {ns_, peer_}) {
      const CommandResult made = RunCommand("ip netns add " + name);
      if (made.exitCode != 0) {
        if (ostiv::test::RunningInCi()) {
          FAIL() << "cannot create network namespace " << name << ": " << made.output;
        }
        GTEST_SKIP() << "cannot create network namespaces here: " << made.output;
      }
      created_.push_back(name);
    }
  }

  void TearDown() override {
    for (const std::string& name : created_) {
      const CommandResult removed = RunCommand("ip netns del " + name);
      EXPECT_EQ(removed.exitCode, 0)
          << "could not delete namespace " << name << ": " << removed.output;
    }
  }

  std::string Expand(const std::string& command) const {
    return Replace(Replace(Replace(command, "{ns}", ns_), "{peer}", peer_), "{probe}",
                   OSTIV_ADAPTER_PROBE);
  }

  std::string ns_;
  std::string peer_;
  std::vector<std::string> created_;
};

TEST_P(AdapterNamespaceTest, ProbeShowsTheAddressOfAdapterZero) {
  for (const std::string& step : GetParam().setup) {
    const std::string command = Expand(step);
    const CommandResult done = RunCommand(command);
    ASSERT_EQ(done.exitCode, 0) << command << "\n" << done.output;
  }

  const CommandResult probe = RunCommand(Expand(GetParam().probe));
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_EQ(probe.output, GetParam().expected + "\n")
      << "interfaces:\n"
      << RunCommand("ip -n " + ns_ + " -o link").output;
}

INSTANTIATE_TEST_SUITE_P(
    Namespaces, AdapterNamespaceTest,
    ::testing::Values(
        NamespaceCase{"OnlyLoopback", {"ip -n {ns} link set lo up"}, "00 00 00 00 00 00"},
        NamespaceCase{"VethAddressSetByTheTest",
                      {"ip -n {ns} link set lo up",
                       "ip -n {ns} link add name ostiv0 type veth peer name ostiv1",
                       "ip -n {ns} link set ostiv1 netns {peer}",
                       "ip -n {ns} link set ostiv0 address 00:0c:29:0a:ff:01",
                       "ip -n {ns} link set ostiv0 up"},
                      "00 0C 29 0A FF 01"},
        NamespaceCase{"LowerInterfaceIndexFirst",
                      {"ip -n {ns} link add name high index 20 type veth peer name low index 10",
                       "ip -n {ns} link set high address 02:00:00:00:00:20",
                       "ip -n {ns} link set low address 02:00:00:00:00:10"},
                      "02 00 00 00 00 10"},
        NamespaceCase{"TunnelWithoutHardwareAddressSkipped",
                      {"ip -n {ns} tuntap add mode tun name tun0",
                       "ip -n {ns} link add name ostiv0 index 30 type veth peer name ostiv1",
                       "ip -n {ns} link set ostiv1 netns {peer}",
                       "ip -n {ns} link set ostiv0 address 00:0c:29:0a:ff:01"},
                      "00 0C 29 0A FF 01"},
        NamespaceCase{
            "OnlyTunnel", {"ip -n {ns} tuntap add mode tun name tun0"}, "00 00 00 00 00 00"},
        NamespaceCase{"VethNamedLikeADeviceElsewhereIsNoDevice",
                      {"ip -n {ns} link add name eth0 index 20 type veth peer name low index 10",
                       "ip -n {ns} link set eth0 address 02:00:00:00:00:20",
                       "ip -n {ns} link set low address 02:00:00:00:00:10"},
                      "02 00 00 00 00 10",
                      kWithAnotherNamespacesSysfs},
        // tap fills in the driver's bus field with its own kind, not with a bus.
        NamespaceCase{"TapIsNoDevice",
                      {"ip -n {ns} link add name low index 2 type veth peer name high index 3",
                       "ip -n {ns} tuntap add mode tap name tap0",
                       "ip -n {ns} link set tap0 address 02:00:00:00:00:0a",
                       "ip -n {ns} link set low address 02:00:00:00:00:10",
                       "ip -n {ns} link set high address 02:00:00:00:00:11"},
                      "02 00 00 00 00 10"}),
    [](const auto& info) { return std::string(info.param.name); });

// The machine's own interfaces, ranked from its sysfs (which belongs to this namespace here):
// what the stand-in must choose without any sysfs. Empty when no device-backed interface ranks
// behind a virtual one, so that the case could not tell the two ways apart.
std::optional<std::string> AdapterZeroBySysfs() {
  struct Candidate {
    int index;
    bool device;
    std::string address;
  };
  std::vector<Candidate> candidates;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    const auto read = [&](const char* name) {
      std::string value;
      std::getline(std::ifstream(entry.path() / name), value);
      return value;
    };
    if (read("type") == "772" || read("addr_len") != "6") continue;  // loopback; not Ethernet
    std::string address = Replace(read("address"), ":", " ");
    for (char& c : address) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    candidates.push_back(
        {std::stoi(read("ifindex")), std::filesystem::exists(entry.path() / "device"), address});
  }
  const Candidate* lowest = nullptr;
  const Candidate* chosen = nullptr;
  for (const Candidate& candidate : candidates) {
    if (lowest == nullptr || candidate.index < lowest->index) lowest = &candidate;
    if (candidate.device && (chosen == nullptr || candidate.index < chosen->index))
      chosen = &candidate;
  }
  if (chosen == nullptr || chosen == lowest) return std::nullopt;
  return chosen->address;
}

TEST(AdapterWithoutSysfs, DeviceStillOutranksALowerIndexedVirtualInterface) {
  if (geteuid() != 0) {
    if (ostiv::test::RunningInCi()) FAIL() << "hiding sysfs needs root, and CI is set";
    GTEST_SKIP() << "hiding sysfs needs root; skipped (it runs when CI is set)";
  }
  const std::optional<std::string> expected = AdapterZeroBySysfs();
  if (!expected) {
    GTEST_SKIP() << "no interface of this machine backed by a device ranks behind a virtual one";
  }
  const CommandResult probe = RunCommand(
      "unshare --mount --propagation private sh -c 'mount -t tmpfs ostiv-sysfs /sys && "
      "exec \"" +
      std::string(OSTIV_ADAPTER_PROBE) + "\"'");
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_EQ(probe.output, *expected + "\n") << "interfaces:\n" << RunCommand("ip -o link").output;
}

}  // namespace
