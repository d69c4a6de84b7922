#pragma once
// A CUPS server of the test's own: cupsd in the foreground with its configuration, spool and
// logs in a fresh folder under /tmp, reachable only through a unix socket in that folder. While
// it lives, CUPS_SERVER names that socket, so libcups in this process (and Qt's print support
// through it) talks to this server and never to the system's.

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <cups/ipp.h>

namespace ostiv::test {

inline constexpr const char* kTestQueueName = "OstivTest";

enum class QueueSetup {
  DefaultQueue,          // OstivTest, the server's default, prints into printedFile()
  DefaultQueueRefusing,  // the same queue, not accepting jobs
  QueueWithoutDefault,   // the same queue, but the server has no default destination
  NoQueue,               // a server without any queue
};

// Points libcups in this process at a socket path for as long as it lives.
class CupsServerVariable {
 public:
  explicit CupsServerVariable(const std::string& server);
  ~CupsServerVariable();
  CupsServerVariable(const CupsServerVariable&) = delete;
  CupsServerVariable& operator=(const CupsServerVariable&) = delete;

 private:
  std::optional<std::string> previous_;
};

// A print server that takes connections and never answers them: a listening socket that
// nobody serves. CUPS_SERVER names it while it lives.
class SilentPrintServer {
 public:
  SilentPrintServer();
  ~SilentPrintServer();
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;

  std::filesystem::path socket() const { return folder_ / "cups.sock"; }

 private:
  std::filesystem::path folder_;
  int fd_ = -1;
  std::optional<CupsServerVariable> variable_;
};

// A print server that answers every request with a reply of the test's choosing: whole HTTP
// responses, made from the IPP request that came in (whose request id an IPP answer repeats).
// For answers that a real server gives only when something is wrong with it. CUPS_SERVER names
// it while it lives.
class ScriptedPrintServer {
 public:
  using Reply = std::function<std::string(std::string_view ippRequest)>;
  // How a reply goes out: whole at once; its first `atOnce` bytes, then the rest a byte at a
  // time with a pause after each; or never (the server keeps the connection and says nothing
  // until it is destroyed).
  struct Delivery {
    std::string bytes;
    std::chrono::milliseconds pauseAfterEachByte{0};
    std::size_t atOnce = 0;
    bool never = false;
  };
  // The reply to the request with this index (0 for the first connection's).
  using ScriptedReply = std::function<Delivery(std::string_view ippRequest, int index)>;
  explicit ScriptedPrintServer(Reply reply);
  explicit ScriptedPrintServer(ScriptedReply reply);
  ~ScriptedPrintServer();
  ScriptedPrintServer(const ScriptedPrintServer&) = delete;
  ScriptedPrintServer& operator=(const ScriptedPrintServer&) = delete;

  std::filesystem::path socket() const { return folder_ / "cups.sock"; }

 private:
  void Serve();
  void Answer(int client, int index) const;
  // Waits up to `pause` (for ever when negative); false once the server is being destroyed.
  bool Pause(std::chrono::milliseconds pause) const;

  std::filesystem::path folder_;
  int fd_ = -1;
  int stop_ = -1;
  ScriptedReply reply_;
  std::thread thread_;
  std::optional<CupsServerVariable> variable_;
};

class PrivateCupsServer {
 public:
  // Starts cupsd and waits until it answers; throws std::runtime_error (with its log) if not.
  explicit PrivateCupsServer(QueueSetup setup);
  ~PrivateCupsServer();
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  // The file that the queue's device writes each printed job into (a PDF).
  std::filesystem::path printedFile() const { return folder_ / "device" / "printed.pdf"; }

  // Waits until no job is pending or printing and returns the states of all jobs the server
  // has seen; throws std::runtime_error when jobs are still open after the timeout.
  std::vector<ipp_jstate_t> WaitForJobs(
      std::chrono::seconds timeout = std::chrono::seconds(60)) const;

  // The server's error log, for failure messages.
  std::string ErrorLog() const;

 private:
  void WriteConfiguration(QueueSetup setup) const;
  void Launch();
  void WaitUntilAnswering();
  void Stop();

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::optional<CupsServerVariable> variable_;
};

}  // namespace ostiv::test
