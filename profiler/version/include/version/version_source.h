#pragma once
// The seam between the version queries and the platform's version service. The queries take no
// arguments (the window calls IsWin95() and friends directly), so tests replace the service by
// installing a source for a scope instead of passing one in. Window code never touches this.

#include <functional>

#include "version/os_version_info.h"

namespace Module2 {

// Same contract as GetVersionExA: fills the record, returns 1 on success.
using VersionSource = std::function<int(OSVERSIONINFOA*)>;

// While alive, every query calls `source` instead of GetVersionExA; destruction puts back the
// source it replaced, so installers nest. An empty source means GetVersionExA. Not thread-safe,
// like the single-threaded program it serves.
class ScopedVersionSource {
 public:
  explicit ScopedVersionSource(VersionSource source);
  ~ScopedVersionSource();
  ScopedVersionSource(const ScopedVersionSource&) = delete;
  ScopedVersionSource& operator=(const ScopedVersionSource&) = delete;

 private:
  VersionSource replaced_;
};

// What the queries call: the installed source, else GetVersionExA.
int CallVersionSource(OSVERSIONINFOA* record);

}  // namespace Module2
