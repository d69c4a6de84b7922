// How long each program takes from being started to its first window painted, against a bare
// Qt window measured in the same run on the same X server.
//
// The bench starts its own Xvfb and watches it as a client of its own: every top-level window
// a program creates gets a damage record at once, and the time taken is from just before the
// program is started to the first damage on one of its windows that is mapped, which is the
// moment its first paint reached the server. The programs take turns, in an order that rotates
// every round, so that a slow spell of a busy machine falls on all of them alike; a first round
// that warms the caches is not counted.
//
//   first_window_bench [--runs N] [--verbose] [name=program ...]
//
// With no programs named it measures the bare window, the bare window with one label, the
// editor's window made of the toolkit's own widgets, and Ostivpenmorrow and ostivprof of this
// build; the first one named is the yardstick the others are compared with.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::string name;
  std::string path;
  std::vector<double> milliseconds;
  // Time the program's window thread spent on a processor until its first paint was seen.
  std::vector<double> busyMilliseconds;
  // Time it spent neither on a processor nor waiting for one: waiting for the X server, another
  // thread, a lock or the disk.
  std::vector<double> asleepMilliseconds;
};

struct Measurement {
  double milliseconds = 0;
  double busyMilliseconds = 0;
  double asleepMilliseconds = 0;
};

// What the scheduler counted for a process's first thread, the one that builds and paints the
// windows: nanoseconds on a processor and nanoseconds runnable but waiting for one.
struct SchedulerAccount {
  double busyMilliseconds = 0;
  double waitingMilliseconds = 0;
};

SchedulerAccount ReadSchedulerAccount(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return {};
  unsigned long long onProcessor = 0;
  unsigned long long waiting = 0;
  const int read = std::fscanf(file, "%llu %llu", &onProcessor, &waiting);
  std::fclose(file);
  if (read != 2) return {};
  return {static_cast<double>(onProcessor) / 1e6, static_cast<double>(waiting) / 1e6};
}

struct Options {
  int runs = 15;
  bool verbose = false;
  std::vector<Program> programs;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "first_window_bench: %s\n", message.c_str());
  std::exit(1);
}

Options ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      options.runs = std::atoi(argv[++i]);
      if (options.runs < 1) Fail("--runs needs a count of at least 1");
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (const auto equals = argument.find('='); equals != std::string::npos) {
      options.programs.push_back(
          {argument.substr(0, equals), argument.substr(equals + 1), {}, {}, {}});
    } else {
      Fail("usage: first_window_bench [--runs N] [--verbose] [name=program ...]");
    }
  }
  if (options.programs.empty()) {
    options.programs = {{"bare Qt window", OSTIV_BARE_WINDOW, {}, {}, {}},
                        {"one label", OSTIV_LABEL_WINDOW, {}, {}, {}},
                        {"toolkit editor window", OSTIV_TOOLKIT_EDITOR_WINDOW, {}, {}, {}},
                        {"Ostivpenmorrow", OSTIV_EDITOR, {}, {}, {}},
                        {"ostivprof", OSTIV_PROFILER, {}, {}, {}}};
  }
  return options;
}

// An Xvfb of our own on a display number it picks itself, so that no other X server is in the
// way; ended with the bench.
class VirtualScreen {
 public:
  VirtualScreen() {
    int fds[2];
    if (pipe(fds) != 0) Fail("pipe failed");
    pid_ = fork();
    if (pid_ < 0) Fail("fork failed");
    if (pid_ == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) Fail("Xvfb did not start (is it installed?)");
    display_ = ":" + number;
  }
  ~VirtualScreen() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class Watcher {
 public:
  explicit Watcher(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) Fail("cannot connect to " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) Fail("the X server has no DAMAGE extension");
    damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                        nullptr));
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~Watcher() { xcb_disconnect(connection_); }

  // Starts the program and waits for its first painted window; nullopt when it ended or
  // painted nothing within 20 s.
  std::optional<Measurement> Measure(const Program& program, const std::string& display,
                                     bool verbose) {
    Drain();
    std::set<xcb_window_t> watched;
    std::set<xcb_window_t> mapped;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      if (!verbose) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
      }
      execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::optional<Measurement> result;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (!result && Clock::now() < deadline) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        std::fprintf(stderr, "%s ended before it painted a window\n", program.name.c_str());
        return std::nullopt;
      }
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, 50);
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
          if (created->parent == root_) {
            xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection_);
            watched.insert(created->window);
          }
        } else if (type == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          if (map->event == root_) {
            if (!watched.contains(map->window)) {
              std::fprintf(stderr, "%s: a window was mapped before it could be watched\n",
                           program.name.c_str());
            }
            mapped.insert(map->window);
            if (verbose) {
              std::fprintf(stderr, "  mapped 0x%x at %.1f ms\n", map->window, Since(start));
            }
          }
        } else if (type == damageNotify_) {
          const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
          if (mapped.contains(damage->drawable)) {
            const double elapsed = Since(start);
            const SchedulerAccount account = ReadSchedulerAccount(pid);
            result = Measurement{elapsed, account.busyMilliseconds,
                                 elapsed - account.busyMilliseconds - account.waitingMilliseconds};
            if (verbose) {
              std::fprintf(stderr, "  painted 0x%x at %.1f ms: %dx%d of %dx%d\n", damage->drawable,
                           result->milliseconds, damage->area.width, damage->area.height,
                           damage->geometry.width, damage->geometry.height);
            }
          }
        }
        free(event);
      }
      if (xcb_connection_has_error(connection_)) Fail("lost the X server");
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!result) std::fprintf(stderr, "%s painted no window within 20 s\n", program.name.c_str());
    return result;
  }

 private:
  static double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  // What the last program's windows left behind (their destruction, late damage).
  void Drain() {
    Sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) free(event);
  }
  // A round trip: every event the server had made before it has arrived.
  void Sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  uint8_t damageNotify_ = 0;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseArguments(argc, argv);
  VirtualScreen screen;
  Watcher watcher(screen.display());
  const std::size_t count = options.programs.size();
  // Round 0 warms the caches and is not counted.
  for (int round = 0; round <= options.runs; ++round) {
    for (std::size_t i = 0; i < count; ++i) {
      Program& program = options.programs[(i + static_cast<std::size_t>(round)) % count];
      if (options.verbose) std::fprintf(stderr, "round %d: %s\n", round, program.name.c_str());
      const std::optional<Measurement> measured =
          watcher.Measure(program, screen.display(), options.verbose);
      if (!measured) return 1;
      if (round > 0) {
        program.milliseconds.push_back(measured->milliseconds);
        program.busyMilliseconds.push_back(measured->busyMilliseconds);
        program.asleepMilliseconds.push_back(measured->asleepMilliseconds);
      }
    }
  }
  const double yardstick = Median(options.programs.front().milliseconds);
  const double busyYardstick = Median(options.programs.front().busyMilliseconds);
  std::printf("first window painted, %d runs each, milliseconds\n", options.runs);
  // "busy": the window thread's own processor time until then, which waiting for a processor on
  // a loaded machine does not stretch as it stretches the wall-clock figures. "asleep": the time
  // it waited for something other than a processor (the X server, another thread, a lock).
  std::printf("%-24s %8s %8s %8s %8s %8s %8s %8s\n", "program", "median", "min", "max", "ratio",
              "busy", "ratio", "asleep");
  for (const Program& program : options.programs) {
    const double median = Median(program.milliseconds);
    const double busy = Median(program.busyMilliseconds);
    std::printf("%-24s %8.1f %8.1f %8.1f %8.2f %8.1f %8.2f %8.1f\n", program.name.c_str(), median,
                *std::min_element(program.milliseconds.begin(), program.milliseconds.end()),
                *std::max_element(program.milliseconds.begin(), program.milliseconds.end()),
                median / yardstick, busy, busy / busyYardstick, Median(program.asleepMilliseconds));
  }
  return 0;
}
