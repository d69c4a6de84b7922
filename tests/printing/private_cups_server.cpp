/*
 * Gives tests print servers of their own that libcups reaches through CUPS_SERVER.
 * CupsServerVariable sets that variable, restores it later, and makes libcups forget the server it
 * remembered. SilentPrintServer listens on a Unix socket but never accepts. ScriptedPrintServer
 * answers each HTTP request on a background thread with bytes from a callback, at once, trickled
 * or never. PrivateCupsServer runs a real cupsd with its own configuration and a file-backed PDF
 * queue in a temporary folder, and can wait for that queue's jobs. Each server sets the variable
 * only once its socket works and restores it first when destroyed.
 */
#include "private_cups_server.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <cups/cups.h>

// Passed to posix_spawn, so cupsd inherits this process's environment as it is.
extern char** environ;

namespace ostiv::test {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The PDF printer driver of Debian's cups-filters: its pdftopdf filter writes what the queue
// receives, as a PDF, to the queue's file device.
const fs::path kPdfPrinterDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// Copied into the server's folder before it is started; started from here only when that copy
// cannot run.
const char* const kCupsd = "/usr/sbin/cupsd";

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path);
  out << content;
  // A stream that failed to open also fails this flush, so a missing folder throws here too.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened yields an empty string rather than an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

fs::path MakeTemporaryFolder() {
  // A short path: a socket's path must fit a sockaddr_un.
  std::string pattern = "/tmp/ostiv-cups-XXXXXX";
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  // mkdtemp fills in the X's in place and creates the folder for its owner alone.
  return pattern;
}

sockaddr_un SocketAddress(const fs::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Value-initialisation zeroes the array and at most size minus one bytes are copied, so the path
  // always ends in a null; a longer path is cut short.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  return address;
}

// True once something listens on the path, even if it never accepts.
bool SocketAnswers(const fs::path& socketPath) {
  const sockaddr_un address = SocketAddress(socketPath);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// SystemGroup in cups-files.conf names the group cupsd treats as its administrators; this is the
// test user's effective group, or root when it has no entry.
std::string PrimaryGroupName() {
  const group* entry = getgrgid(getegid());
  return entry ? entry->gr_name : "root";
}

}  // namespace

// Keeps any earlier value so the destructor can put it back; previous_ stays empty when the
// variable was unset.
CupsServerVariable::CupsServerVariable(const std::string& server) {
  if (const char* value = std::getenv("CUPS_SERVER")) previous_ = value;
  setenv("CUPS_SERVER", server.c_str(), 1);
  // libcups remembers the server (and keeps a connection to it) per thread once asked.
  cupsSetServer(nullptr);
}

CupsServerVariable::~CupsServerVariable() {
  if (previous_) {
    setenv("CUPS_SERVER", previous_->c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
  // Makes this thread's libcups read the restored variable afresh.
  cupsSetServer(nullptr);
}

// Binds and listens but never calls accept, so a client's connect succeeds (within the backlog of
// 16) and its request waits forever.
SilentPrintServer::SilentPrintServer() : folder_(MakeTemporaryFolder()) {
  const sockaddr_un address = SocketAddress(socket());
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 16) != 0) {
    const std::string reason = std::strerror(errno);
    if (fd_ >= 0) close(fd_);
    // The destructor does not run for a constructor that throws, so the folder is removed here.
    fs::remove_all(folder_);
    throw std::runtime_error("cannot listen on " + socket().string() + ": " + reason);
  }
  // Set last, so a failed constructor leaves CUPS_SERVER untouched.
  variable_.emplace(socket().string());
}

SilentPrintServer::~SilentPrintServer() {
  variable_.reset();
  close(fd_);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// Adapts a Reply that ignores the request's index; the other Delivery fields keep their defaults,
// so the bytes go out at once.
ScriptedPrintServer::ScriptedPrintServer(Reply reply)
    : ScriptedPrintServer(ScriptedReply([reply = std::move(reply)](std::string_view request, int) {
        return Delivery{reply(request)};
      })) {}

ScriptedPrintServer::ScriptedPrintServer(ScriptedReply reply)
    : folder_(MakeTemporaryFolder()), reply_(std::move(reply)) {
  const sockaddr_un address = SocketAddress(socket());
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Made readable by the destructor, it wakes Serve and any Pause so the thread can end.
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (fd_ < 0 || stop_ < 0 ||
      bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 16) != 0) {
    const std::string reason = std::strerror(errno);
    if (fd_ >= 0) close(fd_);
    if (stop_ >= 0) close(stop_);
    fs::remove_all(folder_);
    throw std::runtime_error("cannot listen on " + socket().string() + ": " + reason);
  }
  // The thread starts only once the socket and stop_ are ready, since Serve polls both.
  thread_ = std::thread([this] { Serve(); });
  variable_.emplace(socket().string());
}

ScriptedPrintServer::~ScriptedPrintServer() {
  variable_.reset();
  const std::uint64_t one = 1;
  // Writing 1 makes the eventfd readable for good, ending Serve's wait and any Pause, even one
  // waiting forever for a never reply.
  if (write(stop_, &one, sizeof one) != sizeof one) std::abort();  // the thread would never end
  thread_.join();
  close(stop_);
  // Closed only after join, because the thread polls both descriptors until it ends.
  close(fd_);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// Waits on stop_ for the given time, or forever when it is negative. Returns true when the time
// ran out without a stop, false on a stop or a poll error; after EINTR the full time starts over.
bool ScriptedPrintServer::Pause(std::chrono::milliseconds pause) const {
  pollfd wait{stop_, POLLIN, 0};
  const int timeout = pause.count() < 0 ? -1 : static_cast<int>(pause.count());
  while (poll(&wait, 1, timeout) < 0) {
    if (errno != EINTR) return false;
  }
  return wait.revents == 0;
}

// Clients are answered one at a time on this thread, so a slow or never reply holds back every
// later connection. index grows on each pass of the loop, including passes that accept nothing. A
// stop is checked before accept, so it wins when both are ready.
void ScriptedPrintServer::Serve() {
  for (int index = 0;; ++index) {
    pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
    if (waits[1].revents != 0) return;
    if ((waits[0].revents & POLLIN) == 0) continue;
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client, index);
    close(client);
  }
}

// One request: its headers, a "100 Continue" if the client waits for one, its body, the reply.
void ScriptedPrintServer::Answer(int client, int index) const {
  std::string received;
  // Waits 5 s for more bytes; a timeout, an error or a closed connection makes the caller drop the
  // request without a reply.
  const auto receive = [&] {
    pollfd wait{client, POLLIN, 0};
    if (poll(&wait, 1, 5000) <= 0) return false;
    char chunk[4096];
    const ssize_t count = recv(client, chunk, sizeof chunk, 0);
    if (count <= 0) return false;
    received.append(chunk, static_cast<std::size_t>(count));
    return true;
  };
  std::size_t headersEnd = std::string::npos;
  // Reads until the blank line; received may already hold the start of the body.
  while ((headersEnd = received.find("\r\n\r\n")) == std::string::npos) {
    if (!receive()) return;
  }
  std::string headers = received.substr(0, headersEnd);
  // Lowercased so header names match in any case; each search includes the preceding CRLF, so a
  // name matches only at the start of a header line.
  std::transform(headers.begin(), headers.end(), headers.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t length = 0;
  if (const std::size_t at = headers.find("\r\ncontent-length:"); at != std::string::npos) {
    // 17 is the length of "\r\ncontent-length:"; stoul skips the space after it, so
    // "content-length: 42" gives 42. Without the header the body counts as empty.
    length = std::stoul(headers.substr(at + 17));
  }
  // A client that sends this header holds back its body until the interim reply arrives, so it is
  // sent before the body is read.
  if (headers.find("\r\nexpect: 100-continue") != std::string::npos) {
    const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
    if (send(client, goOn.data(), goOn.size(), MSG_NOSIGNAL) < 0) return;
  }
  const std::size_t bodyStart = headersEnd + 4;
  while (received.size() - bodyStart < length) {
    if (!receive()) return;
  }
  // Exactly length bytes go to the callback; any bytes received beyond them are ignored.
  const Delivery reply = reply_(std::string_view(received).substr(bodyStart, length), index);
  if (reply.never) {
    // Holds the connection open, sending nothing, until the server stops.
    Pause(std::chrono::milliseconds(-1));
    return;
  }
  const bool trickle = reply.pauseAfterEachByte.count() > 0;
  for (std::size_t sent = 0; sent < reply.bytes.size();) {
    const bool slowly = trickle && sent >= reply.atOnce;
    // When trickling, the first send covers bytes up to atOnce and each later send a single byte.
    // With 10 bytes, atOnce 4 and a 50 ms pause: 4 bytes at once, then 6 bytes one by one, each
    // followed by 50 ms. Without trickling, each send offers all that is left, so a partial send
    // is simply continued.
    const std::size_t size = slowly ? 1 : (trickle ? reply.atOnce : reply.bytes.size()) - sent;
    const ssize_t count = send(client, reply.bytes.data() + sent, size, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
    // A stop during a pause abandons the reply.
    if (slowly && !Pause(reply.pauseAfterEachByte)) return;
  }
  // Closing the writing side marks the end of the reply for the client; Serve closes the socket
  // afterwards.
  shutdown(client, SHUT_WR);
}

PrivateCupsServer::PrivateCupsServer(QueueSetup setup) : folder_(MakeTemporaryFolder()) {
  // As root, cupsd runs its filters as the user lp, who must reach the spool inside.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  // Stop kills any cupsd already started and removes the folder, which the destructor would not do
  // for a constructor that throws.
  try {
    WriteConfiguration(setup);
    Launch();
    WaitUntilAnswering();
  } catch (...) {
    Stop();
    throw;
  }
  // Set only after cupsd answers, so libcups is never sent to a server that is not there.
  variable_.emplace((folder_ / "cups.sock").string());
}

PrivateCupsServer::~PrivateCupsServer() {
  // The variable is restored before cupsd ends.
  variable_.reset();
  Stop();
}

void PrivateCupsServer::WriteConfiguration(QueueSetup setup) const {
  for (const char* sub : {"conf", "conf/ppd", "spool", "cache", "state", "log", "device"}) {
    fs::create_directories(folder_ / sub);
  }
  const std::string dir = folder_.string();
  WriteFile(folder_ / "conf/cups-files.conf", "ServerRoot " + dir +
                                                  "/conf\n"
                                                  "RequestRoot " +
                                                  dir +
                                                  "/spool\n"
                                                  "TempDir " +
                                                  dir +
                                                  "/spool\n"
                                                  "CacheDir " +
                                                  dir +
                                                  "/cache\n"
                                                  "StateDir " +
                                                  dir +
                                                  "/state\n"
                                                  "ErrorLog " +
                                                  dir +
                                                  "/log/error_log\n"
                                                  "AccessLog " +
                                                  dir +
                                                  "/log/access_log\n"
                                                  "PageLog " +
                                                  dir +
                                                  "/log/page_log\n"
                                                  "SystemGroup " +
                                                  PrimaryGroupName() +
                                                  "\n"
                                                  "FileDevice Yes\n");
  // Nothing but the socket: no network port, no browsing, no web pages, no authentication.
  WriteFile(folder_ / "conf/cupsd.conf",
            "Listen " + dir +
                "/cups.sock\n"
                "Browsing No\n"
                "WebInterface No\n"
                "LogLevel info\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  if (setup == QueueSetup::NoQueue) return;

  // QueueWithoutDefault declares the queue as an ordinary Printer, so the server has no default;
  // every other setup makes it the default. Only DefaultQueueRefusing marks it as not accepting
  // jobs.
  const std::string section =
      setup == QueueSetup::QueueWithoutDefault ? "Printer" : "DefaultPrinter";
  const std::string accepting = setup == QueueSetup::DefaultQueueRefusing ? "No" : "Yes";
  WriteFile(folder_ / "conf/printers.conf", "<" + section + " " + kTestQueueName +
                                                ">\n"
                                                "DeviceURI file://" +
                                                printedFile().string() +
                                                "\n"
                                                "State Idle\n"
                                                "Accepting " +
                                                accepting +
                                                "\n"
                                                "Shared No\n"
                                                "</" +
                                                section + ">\n");
  // The driver file is named after the queue in conf/ppd, the ppd folder under ServerRoot, where
  // cupsd finds a queue's driver.
  fs::copy_file(kPdfPrinterDriver, folder_ / "conf/ppd" / (std::string(kTestQueueName) + ".ppd"));
}

void PrivateCupsServer::Launch() {
  if (!fs::exists(kCupsd))
    throw std::runtime_error(std::string(kCupsd) + " is missing (Debian package cups)");
  // A copy of cupsd: where AppArmor is on, Debian's profile for /usr/sbin/cupsd keeps it (and
  // the filters it starts) to the system's own folders, and this server's live under /tmp.
  const fs::path cupsd = folder_ / "cupsd";
  fs::copy_file(kCupsd, cupsd);
  const std::string output = (folder_ / "log/cupsd.out").string();
  const std::string filesConf = (folder_ / "conf/cups-files.conf").string();
  const std::string conf = (folder_ / "conf/cupsd.conf").string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error goes to the same file as standard output, which WaitUntilAnswering shows when
  // cupsd dies early.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // -f keeps cupsd in the foreground, so pid_ is the server itself and waitpid and kill reach it;
  // -c and -s name the two configuration files.
  std::vector<std::string> args = {"cupsd", "-f", "-c", conf, "-s", filesConf};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int error = posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, argv.data(), environ);
  if (error == EACCES || error == EPERM) {  // /tmp mounted noexec
    error = posix_spawn(&pid_, kCupsd, &actions, nullptr, argv.data(), environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    // Keeps Stop from signalling a process that was never started.
    pid_ = -1;
    throw std::runtime_error("cannot start cupsd: " + std::string(std::strerror(error)));
  }
}

// Polls every 50 ms for at most 30 s. A cupsd that exits is reaped and reported with its output
// and error log, and a timeout throws.
void PrivateCupsServer::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("cupsd ended at start-up:\n" + ReadFile(folder_ / "log/cupsd.out") +
                               ErrorLog());
    }
    if (SocketAnswers(folder_ / "cups.sock")) return;
    std::this_thread::sleep_for(50ms);
  }
  throw std::runtime_error("cupsd did not answer within 30 s:\n" + ErrorLog());
}

// Sends SIGTERM and waits up to 10 s before SIGKILL, reaping the process either way. Resetting
// pid_ keeps a second call from signalling anything. The folder goes even when no process ran.
void PrivateCupsServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// Lists every job, finished ones included, over the default connection, which follows CUPS_SERVER.
// Returns once none is pending or processing, so held jobs do not keep it waiting. States come
// sorted by job id: job 2 completed and job 1 aborted give {aborted, completed}. Polls every 100
// ms and throws with the error log after the timeout.
std::vector<ipp_jstate_t> PrivateCupsServer::WaitForJobs(std::chrono::seconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    if (count < 0)
      throw std::runtime_error("cannot list the jobs: " + std::string(cupsLastErrorString()));
    std::vector<std::pair<int, ipp_jstate_t>> byId;
    for (int i = 0; i < count; ++i) byId.emplace_back(jobs[i].id, jobs[i].state);
    cupsFreeJobs(count, jobs);
    const bool open = std::any_of(byId.begin(), byId.end(), [](const auto& job) {
      return job.second == IPP_JSTATE_PENDING || job.second == IPP_JSTATE_PROCESSING;
    });
    if (!open) {
      std::sort(byId.begin(), byId.end());
      std::vector<ipp_jstate_t> states;
      for (const auto& job : byId) states.push_back(job.second);
      return states;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("jobs still open after the timeout:\n" + ErrorLog());
    }
    std::this_thread::sleep_for(100ms);
  }
}

// Empty when cupsd has not written its log yet.
std::string PrivateCupsServer::ErrorLog() const { return ReadFile(folder_ / "log/error_log"); }

}  // namespace ostiv::test
