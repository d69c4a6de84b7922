// The drive list against real mounts: each case runs the probe program in a private mount
// namespace, before and after mounting what the case needs, so that nothing outside sees them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "run_command.h"
#include "running_in_ci.h"

namespace {

using ostiv::test::CommandResult;
using ostiv::test::RunCommand;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DriveListMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      if (ostiv::test::RunningInCi()) FAIL() << "mount tests need root, and CI is set";
      GTEST_SKIP() << "mount tests need root; skipped (they run when CI is set)";
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "ostiv-drives-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // The probe's entries before and after `mounts` (shell commands, run in order) in a mount
  // namespace of its own; "{dir}" is the test's folder.
  std::pair<std::vector<std::string>, std::vector<std::string>> EntriesAround(
      const std::string& mounts) {
    const std::string probe = "\"" OSTIV_DRIVE_LIST_PROBE "\"";
    std::string script = "set -e; " + probe + "; " + mounts + "; echo ---; exec " + probe;
    for (std::size_t at = script.find("{dir}"); at != std::string::npos;
         at = script.find("{dir}", at)) {
      script.replace(at, 5, folder_.string());
    }
    const CommandResult run =
        RunCommand("unshare --mount --propagation private sh -c '" + script + "'");
    const std::vector<std::string> lines = Lines(run.output);
    const auto separator = std::find(lines.begin(), lines.end(), "---");
    if (run.exitCode != 0 || separator == lines.end()) {
      if (ostiv::test::RunningInCi()) ADD_FAILURE() << "cannot mount here:\n" << run.output;
      return {};
    }
    return {{lines.begin(), separator}, {separator + 1, lines.end()}};
  }

  std::filesystem::path folder_;
};

TEST_F(DriveListMounts, BindMountsAddNothingAndALoopImageIsADriveOfItsOwn) {
  // A bind of part of a listed file system, a file system on a loop-mounted image, and a bind
  // of that image's file system.
  const auto [before, after] = EntriesAround(
      "mkdir {dir}/sub {dir}/sub-again {dir}/image {dir}/image-again; "
      "mount --bind {dir}/sub {dir}/sub-again; "
      "truncate -s 4M {dir}/image.ext2; mkfs.ext2 -q -F {dir}/image.ext2; "
      "mount -o loop {dir}/image.ext2 {dir}/image; "
      "mount --bind {dir}/image {dir}/image-again");
  if (before.empty()) GTEST_SKIP() << "bind and loop mounts are not possible here";

  const std::string image = (folder_ / "image").string() + " (/dev/loop";
  std::vector<std::string> added;
  for (const std::string& entry : after) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) added.push_back(entry);
  }
  ASSERT_EQ(added.size(), 1u) << ::testing::PrintToString(added);
  EXPECT_EQ(added.front().rfind(image, 0), 0u) << added.front();
  EXPECT_EQ(after.size(), before.size() + 1) << ::testing::PrintToString(after);
}

}  // namespace
