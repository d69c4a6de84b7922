// The real NetBIOS stand-in, end to end: each case builds a network namespace with the
// interfaces it wants and runs the probe program there with `ip netns exec`, which also mounts
// the namespace's own sysfs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 256> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
    result.output.append(chunk.data(), got);
  }
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

struct NamespaceCase {
  const char* name;
  // Run in order; "{ns}" is the namespace the probe runs in, "{peer}" a second one that can
  // take the far end of a veth pair.
  std::vector<std::string> setup;
  std::string expected;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const NamespaceCase& row, std::ostream* out) { *out << row.name; }

class AdapterNamespaceTest : public ::testing::TestWithParam<NamespaceCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      if (InCi()) FAIL() << "network namespace tests need root, and CI is set";
      GTEST_SKIP() << "network namespace tests need root; skipped (they run when CI is set)";
    }
    // Unique per run and per case: ctest may run several of these at once.
    const std::string stem = "ostiv-adapter-" + std::to_string(getpid()) + "-";
    ns_ = stem + "probe";
    peer_ = stem + "peer";
    for (const std::string& name : {ns_, peer_}) {
      const CommandResult made = RunCommand("ip netns add " + name);
      if (made.exitCode != 0) {
        if (InCi()) FAIL() << "cannot create network namespace " << name << ": " << made.output;
        GTEST_SKIP() << "cannot create network namespaces here: " << made.output;
      }
      created_.push_back(name);
    }
  }

  void TearDown() override {
    for (const std::string& name : created_) {
      const CommandResult removed = RunCommand("ip netns del " + name);
      EXPECT_EQ(removed.exitCode, 0) << "could not delete namespace " << name << ": "
                                     << removed.output;
    }
  }

  std::string Expand(const std::string& command) const {
    return Replace(Replace(command, "{ns}", ns_), "{peer}", peer_);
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

  const CommandResult probe =
      RunCommand("ip netns exec " + ns_ + " '" + std::string(OSTIV_ADAPTER_PROBE) + "'");
  ASSERT_EQ(probe.exitCode, 0) << probe.output;
  EXPECT_EQ(probe.output, GetParam().expected + "\n")
      << "interfaces:\n" << RunCommand("ip -n " + ns_ + " -o link").output;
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
        NamespaceCase{"OnlyTunnel", {"ip -n {ns} tuntap add mode tun name tun0"},
                      "00 00 00 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
