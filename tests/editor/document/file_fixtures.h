#pragma once
// Real files for the document-file tests: a temporary folder that removes itself, and a
// snapshot of a folder tree to show that a failed operation changed nothing and left nothing.

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>

namespace editor::testing {

struct TempFolder {
  // base: where the folder is made; a tmpfs (/dev/shm) where a test needs cheap fsync calls.
  explicit TempFolder(const std::string& base = "/tmp");
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  std::string operator/(std::string_view name) const { return path + "/" + std::string(name); }

  std::string path;  // under base and open to everyone, so an unprivileged child reaches it
};

// Sets an environment variable for the guard's lifetime.
struct ScopedEnvironment {
  ScopedEnvironment(std::string name, const std::string& value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

  std::string name;
  bool wasSet = false;
  std::string old;
};

// The folder in which saves keep their recovery copies under the cache folder cache.
std::string RecoveryFolder(const std::string& cache);

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
std::string ReadFile(const std::string& path);
mode_t ModeOf(const std::string& path);

// Every entry under a folder by its path relative to it: its kind, permission bits, owner and
// content (a link's target; a big file's size only).
std::map<std::string, std::string> Snapshot(const std::string& folder);

}  // namespace editor::testing
