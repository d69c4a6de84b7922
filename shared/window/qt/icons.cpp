/*
 * Finds an icon by name in the desktop's theme or in the programs' resources, falling back to the
 * application's window icon; the two lookups differ only in which source they try first.
 */
#include "icons.h"

#include <QFile>
#include <QGuiApplication>

namespace win::qt {

namespace {

QIcon FromResources(const QString& name) {
  // A name with both files gets the PNG, which is tried first.
  for (const char* suffix : {".png", ".svg"}) {
    const QString path = ":/icons/" + name + suffix;
    // A "@2x" rendering beside the PNG is picked up with it for high-DPI screens.
    if (QFile::exists(path)) return QIcon(path);
  }
  return {};
}

}  // namespace

QIcon LookupIcon(const std::string& name) {
  // An empty name skips both lookups.
  if (name.empty()) return QGuiApplication::windowIcon();
  const QString qname = QString::fromStdString(name);
  QIcon icon = QIcon::fromTheme(qname);
  if (!icon.isNull()) return icon;
  icon = FromResources(qname);
  if (!icon.isNull()) return icon;
  return QGuiApplication::windowIcon();
}

QIcon LookupPicture(const std::string& name) {
  const QString qname = QString::fromStdString(name);
  QIcon icon = FromResources(qname);
  if (!icon.isNull()) return icon;
  icon = QIcon::fromTheme(qname);
  if (!icon.isNull()) return icon;
  return QGuiApplication::windowIcon();
}

}  // namespace win::qt
