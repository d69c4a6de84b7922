/*
 * Runs a command through the shell and returns its merged output and exit code.
 */
#include "run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace ostiv::test {

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // Redirects stderr into the pipe. If popen fails, exitCode stays -1 and output stays empty.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 256> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
    result.output.append(chunk.data(), got);
  }
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status, so it gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace ostiv::test
