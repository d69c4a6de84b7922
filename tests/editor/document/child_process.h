#pragma once
// Runs part of a test in a child process: as an unprivileged user (permission bits do not
// stop root), in a private mount namespace (a small tmpfs), or under a time limit (a call that
// might hang on a named pipe). The child reports back key/value pairs.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace editor::testing {

using Report = std::map<std::string, std::string>;

enum class ChildUser {
  Same,
  // nobody (65534) when the test runs as root; otherwise the test's own user, whom
  // permission bits already stop.
  Unprivileged,
  // A second unprivileged user, with no account (uid and gid 64999); only when the test runs
  // as root.
  Second,
};

struct ChildResult {
  std::string failure;  // empty when the child ran to its end
  Report report;
};

ChildResult RunInChild(const std::function<Report()>& body, ChildUser user,
                       std::chrono::seconds limit = std::chrono::seconds(20));

// A child that runs while the test watches it, for tests that interrupt it.
struct StartedChild {
  int pid = -1;
  int reportFd = -1;
  std::chrono::seconds limit{};
};
StartedChild StartChild(const std::function<Report()>& body, ChildUser user,
                        std::chrono::seconds limit = std::chrono::seconds(20));
// Waits for the child's end and reads its report.
ChildResult FinishChild(const StartedChild& child);

// The user ChildUser::Unprivileged runs as.
unsigned TestUserId();
unsigned TestGroupId();
unsigned SecondUserId();

// For use inside a child: moves it into a private mount namespace (with a user namespace when
// not root) and mounts a tmpfs with the given options at folder. The error text on failure.
std::optional<std::string> MountPrivateTmpfs(const std::string& folder, const std::string& options);

}  // namespace editor::testing
