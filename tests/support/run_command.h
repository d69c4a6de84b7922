#pragma once
// Runs a shell command line and keeps what it printed, for tests that set up namespaces, mounts
// and interfaces with the system's own tools.

#include <string>

namespace ostiv::test {

struct CommandResult {
  int exitCode = -1;   // -1 when the command could not start or did not exit by itself
  std::string output;  // stdout and stderr together
};

CommandResult RunCommand(const std::string& command);

}  // namespace ostiv::test
