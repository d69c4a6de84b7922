/*
 * Runs a test body in a forked child, optionally as a lower-privileged user, and carries its
 * Report back over a pipe as one tab-separated line per pair. StartChild forks, sets an alarm and
 * switches user in the child, then returns the pid and the pipe's read end. FinishChild must be
 * called once on that result: it drains and closes the pipe, reaps the child, and turns a signal,
 * a non-zero exit or a "child-error" key into the failure text. RunInChild is the two calls back
 * to back. MountPrivateTmpfs is meant to run inside such a child.
 */
#include "child_process.h"

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace editor::testing {
namespace {

constexpr unsigned kNobody = 65534;
constexpr unsigned kSecondUser = 64999;

// Retries after EINTR and continues from where a partial write stopped. Any other failure, or a
// write of zero bytes, ends the child with status 3, which FinishChild reports as "the child
// exited with 3".
void WriteAllOrDie(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) _exit(3);
    done += static_cast<std::size_t>(count);
  }
}

// A newline in a value becomes a space so each pair stays on one line. Keys are copied unchanged,
// so a key must hold no tab or newline.
std::string Encode(const Report& report) {
  std::string text;
  for (const auto& [key, value] : report) {
    text += key;
    text += '\t';
    for (char c : value) text += c == '\n' ? ' ' : c;
    text += '\n';
  }
  return text;
}

// Splits each line at its first tab. For example, "a\tb\tc" gives key "a" and value "b\tc". A line
// with no tab is dropped, and a repeated key keeps its last value.
Report Decode(const std::string& text) {
  Report report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) report[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return report;
}

// The stream is closed before its state is checked, so a failure during the final flush also
// returns false.
bool WriteProcFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

// Root runs children as nobody. Other users run them as themselves. This matches the ids
// StartChild switches to.
unsigned TestUserId() { return geteuid() == 0 ? kNobody : geteuid(); }
unsigned TestGroupId() { return geteuid() == 0 ? kNobody : getegid(); }
unsigned SecondUserId() { return kSecondUser; }

StartedChild StartChild(const std::function<Report()>& body, ChildUser user,
                        std::chrono::seconds limit) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return {};
  }
  if (pid == 0) {
    close(pipeFds[0]);
    // The default action of SIGALRM ends the child: a hang shows as a failure, not a stuck test.
    alarm(static_cast<unsigned>(limit.count()));
    // Groups and the gid are dropped before the uid, because after setresuid the process may no
    // longer change its groups.
    if (user != ChildUser::Same && geteuid() == 0) {
      const unsigned id = user == ChildUser::Second ? kSecondUser : kNobody;
      if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) {
        WriteAllOrDie(pipeFds[1], Encode({{"child-error", "cannot become an unprivileged user"}}));
        _exit(4);
      }
    } else if (user == ChildUser::Second) {
      WriteAllOrDie(pipeFds[1], Encode({{"child-error", "a second user needs root"}}));
      _exit(4);
    }
    Report report;
    // An exception from the body becomes a child-error entry instead of unwinding the test's
    // copied stack inside the child.
    try {
      report = body();
    } catch (const std::exception& error) {
      report = {{"child-error", error.what()}};
    }
    WriteAllOrDie(pipeFds[1], Encode(report));
    _exit(0);
  }
  // The parent closes its write end so that its read sees end-of-file once the child has exited.
  close(pipeFds[1]);
  return {pid, pipeFds[0], limit};
}

ChildResult FinishChild(const StartedChild& child) {
  // A default StartedChild, with pid -1, marks a failed pipe or fork. The text uses errno as it
  // stands.
  if (child.pid < 0) return {std::string("cannot start a child: ") + std::strerror(errno), {}};
  std::string text;
  char buffer[4096];
  // Reads to end-of-file before waitpid, so a child whose report is larger than the pipe buffer
  // cannot block forever on its write.
  while (true) {
    const ssize_t count = read(child.reportFd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(child.reportFd);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildResult result{{}, Decode(text)};
  // Checks in order: a signal (SIGALRM from the child's alarm means it ran out of time), then a
  // non-zero exit, then a child-error key. The report decoded so far is kept in every case.
  if (WIFSIGNALED(status)) {
    result.failure =
        WTERMSIG(status) == SIGALRM
            ? "the child did not finish within " + std::to_string(child.limit.count()) + " s"
            : "the child died of signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    result.failure = "the child exited with " + std::to_string(WEXITSTATUS(status));
  } else if (auto error = result.report.find("child-error"); error != result.report.end()) {
    result.failure = error->second;
  }
  return result;
}

ChildResult RunInChild(const std::function<Report()>& body, ChildUser user,
                       std::chrono::seconds limit) {
  return FinishChild(StartChild(body, user, limit));
}

std::optional<std::string> MountPrivateTmpfs(const std::string& folder,
                                             const std::string& options) {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // A user who is not root gets mount rights only inside a new user namespace.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare of a user namespace: ") + std::strerror(errno);
    }
    // Linux lets an unprivileged process write gid_map only after setgroups is denied, so "deny"
    // goes first. Only the process's own uid and gid are mapped, each to itself.
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      return std::string("cannot map the user into the namespace");
    }
  }
  // Keep the mount from reaching the parent's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making mounts private: ") + std::strerror(errno);
  }
  // The options come from the caller. For example, "size=64k,mode=0755" makes the small disk that
  // the full-disk test fills.
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return std::string("mounting a tmpfs: ") + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace editor::testing
