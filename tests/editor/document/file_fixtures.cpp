/*
 * Provides the fixtures for the document-file tests. TempFolder makes a uniquely named folder and,
 * when destroyed, restores its folders' permissions before removing the whole tree.
 * ScopedEnvironment records a variable's earlier value and restores or unsets it on destruction.
 * The file helpers write, read and stat single files. Snapshot uses lstat, so links are described
 * rather than followed, and maps each relative path to its mode, owner and content, for
 * before-and-after comparisons.
 */
#include "file_fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace editor::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& base) {
  std::string name = base + "/ostiv-document-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so name must be a writable buffer ending in
  // exactly that suffix.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = name;
  // mkdtemp makes the folder 0700; 0755 lets children running as other users reach it.
  chmod(path.c_str(), 0755);
}

TempFolder::~TempFolder() {
  // Tests take away permissions; give them back so that a test user can remove it all.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(path, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code kindError;
    // symlink_status keeps a link to a folder from having its target's mode changed, since chmod
    // follows links.
    if (fs::symlink_status(it->path(), kindError).type() == fs::file_type::directory) {
      chmod(it->path().c_str(), 0755);
    }
  }
  fs::remove_all(path, error);
}

ScopedEnvironment::ScopedEnvironment(std::string variable, const std::string& value)
    : name(std::move(variable)) {
  if (const char* current = std::getenv(name.c_str())) {
    wasSet = true;
    old = current;
  }
  setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (wasSet) {
    setenv(name.c_str(), old.c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

std::string RecoveryFolder(const std::string& cache) { return cache + "/Ostivpenmorrow"; }

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
  }
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  // A missing file reads as 0, the same as mode 0000.
  if (stat(path.c_str(), &status) != 0) return 0;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
  return status.st_mode & 07777;
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    struct stat status {};
    if (lstat(it->path().c_str(), &status) != 0) continue;
    std::string description = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) +
                              ":" + std::to_string(status.st_gid);
    if (S_ISREG(status.st_mode)) {
      try {
        // Files over 1<<20 (1048576) bytes are recorded by size alone; a 128 MiB file gives " size
        // 134217728".
        description += status.st_size > (1 << 20) ? " size " + std::to_string(status.st_size)
                                                  : " content " + ReadFile(it->path());
      } catch (const std::runtime_error&) {
        description += " unreadable";
      }
    } else if (S_ISLNK(status.st_mode)) {
      description += " link " + fs::read_symlink(it->path()).string();
    }
    // Keys are relative, so <folder>/a/one.txt becomes "a/one.txt".
    entries[it->path().lexically_relative(folder).string()] = description;
  }
  return entries;
}

}  // namespace editor::testing
