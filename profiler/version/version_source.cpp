/*
 * Keeps one process-wide source that ScopedVersionSource swaps in and later puts back;
 * CallVersionSource sends each query to it, or to GetVersionExA while it is empty.
 */
#include "version/version_source.h"

#include <utility>

#include "version/get_version_ex.h"

namespace Module2 {
namespace {

// Empty while no test has installed a source.
VersionSource& InstalledSource() {
  static VersionSource installed;
  return installed;
}

}  // namespace

// std::exchange installs the new source and keeps the old one for the destructor.
ScopedVersionSource::ScopedVersionSource(VersionSource source)
    : replaced_(std::exchange(InstalledSource(), std::move(source))) {}

ScopedVersionSource::~ScopedVersionSource() { InstalledSource() = std::move(replaced_); }

int CallVersionSource(OSVERSIONINFOA* record) {
  const VersionSource& installed = InstalledSource();
  return installed ? installed(record) : GetVersionExA(record);
}

}  // namespace Module2
