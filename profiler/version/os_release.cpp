#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "version/get_version_ex.h"

namespace Module2 {
namespace {

// os-release files are meant to be sourced by a shell: undo double quotes (with the backslash
// escapes allowed inside them), single quotes and bare backslashes. An unquoted blank or '#' ends
// the value, as it would in the shell.
std::string UnquoteShellValue(std::string_view value) {
  std::string text;
  std::size_t at = 0;
  while (at < value.size()) {
    const char c = value[at];
    if (c == '"') {
      ++at;
      while (at < value.size() && value[at] != '"') {
        if (value[at] == '\\' && at + 1 < value.size() &&
            std::string_view("\"\\$`").find(value[at + 1]) != std::string_view::npos) {
          ++at;
        }
        text += value[at++];
      }
      ++at;  // the closing quote
    } else if (c == '\'') {
      ++at;
      while (at < value.size() && value[at] != '\'') text += value[at++];
      ++at;
    } else if (c == '\\' && at + 1 < value.size()) {
      text += value[at + 1];
      at += 2;
    } else if (c == ' ' || c == '\t' || c == '#') {
      break;
    } else {
      text += c;
      ++at;
    }
  }
  return text;
}

// The contents of a regular file, or nothing. Opened non-blocking so that a FIFO, a device or a
// socket put in the file's place can never make the caller wait; links are followed, since
// /etc/os-release is normally one.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path) {
  // Far beyond any real os-release; keeps a wrong link from pulling in a huge file.
  constexpr std::size_t maxBytes = 1 << 20;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> contents;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::string text(maxBytes, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < maxBytes) {
      const ssize_t count = read(fd, text.data() + got, maxBytes - got);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) failed = true;
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    if (!failed) {
      text.resize(got);
      contents = std::move(text);
    }
  }
  close(fd);
  return contents;
}

}  // namespace

std::string PrettyNameFromOsRelease(std::string_view contents) {
  constexpr std::string_view key = "PRETTY_NAME=";
  // What os-release documents for a file that does not set it.
  std::string prettyName = "Linux";
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents = end == std::string_view::npos ? std::string_view{} : contents.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    // A later assignment wins, as when the shell sources the file.
    if (line.starts_with(key)) prettyName = UnquoteShellValue(line.substr(key.size()));
  }
  return prettyName;
}

std::string ReadPrettyName(std::span<const std::filesystem::path> candidates) {
  for (const std::filesystem::path& candidate : candidates) {
    if (const std::optional<std::string> contents = ReadRegularFile(candidate)) {
      return PrettyNameFromOsRelease(*contents);
    }
  }
  return {};
}

std::string ReadOsPrettyName() {
  static const std::array<std::filesystem::path, 2> candidates = {
      std::filesystem::path("/etc/os-release"), std::filesystem::path("/usr/lib/os-release")};
  return ReadPrettyName(candidates);
}

}  // namespace Module2
