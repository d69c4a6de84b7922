#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace

std::string PrettyNameFromOsRelease(std::string_view contents) {
  constexpr std::string_view key = "PRETTY_NAME=";
  std::string prettyName;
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
  // Far beyond any real os-release; keeps a wrong symlink from pulling in a huge file.
  constexpr std::streamsize maxBytes = 1 << 20;
  for (const std::filesystem::path& candidate : candidates) {
    std::ifstream file(candidate, std::ios::binary);
    if (!file) continue;
    std::string contents(static_cast<std::size_t>(maxBytes), '\0');
    file.read(contents.data(), maxBytes);
    if (file.bad()) continue;  // e.g. a directory in the file's place
    contents.resize(static_cast<std::size_t>(file.gcount()));
    return PrettyNameFromOsRelease(contents);
  }
  return {};
}

std::string ReadOsPrettyName() {
  static const std::array<std::filesystem::path, 2> candidates = {
      std::filesystem::path("/etc/os-release"), std::filesystem::path("/usr/lib/os-release")};
  return ReadPrettyName(candidates);
}

}  // namespace Module2
