#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStorageInfo>
#include <QStringList>

#include "app_state.h"
#include "control_state.h"
#include "twips.h"

namespace win {

namespace {

struct DriveListState final : DriveList, qt::ControlState {};

// Kernel and memory-backed file systems hold no files of the user's.
bool IsPseudoFileSystem(const QByteArray& type) {
  static const QList<QByteArray> pseudo{
      "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
      "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
      "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
      "securityfs", "squashfs",    "sysfs",    "tmpfs",    "tracefs", "fuse.gvfsd-fuse",
      "fuse.portal"};
  return pseudo.contains(type);
}

bool IsSystemMountPoint(const QString& root) {
  for (const char* prefix : {"/proc", "/sys", "/dev", "/run"}) {
    const QString p = QString::fromLatin1(prefix);
    if (root == p || root.startsWith(p + u'/')) return true;
  }
  return false;
}

QStringList DriveEntries() {
  QStringList entries;
  // A bind mount shows a file system that is already mounted elsewhere, and shares its device
  // number; the mount table lists the first mount of each before its binds.
  QSet<dev_t> listed;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    if (IsPseudoFileSystem(volume.fileSystemType())) continue;
    const QString root = volume.rootPath();
    if (IsSystemMountPoint(root) || !QFileInfo(root).isReadable()) continue;
    struct stat status {};
    if (stat(QFile::encodeName(root).constData(), &status) != 0) continue;
    if (listed.contains(status.st_dev)) continue;
    listed.insert(status.st_dev);
    // The volume's label when it has one, else the device it comes from.
    QString label = volume.name();
    if (label.isEmpty()) label = QString::fromLocal8Bit(volume.device());
    entries << (label.isEmpty() ? root : root + " (" + label + ")");
  }
  return entries;
}

}  // namespace

DriveList* AddDriveList(Window* window, const TwipsRect& rect) {
  auto state = std::make_unique<DriveListState>();
  auto* combo = new QComboBox(window->client);
  state->widget = combo;
  combo->setGeometry(qt::ToPixels(rect));
  // Asking every mounted file system whether it is there (a network one may be slow to say)
  // waits until the first window is on the screen.
  qt::AfterFirstPaint(*window->app, [list = QPointer<QComboBox>(combo)] {
    if (list) list->addItems(DriveEntries());
  });
  return qt::AttachToWindow(window, std::move(state));
}

}  // namespace win
