#include "icons.h"

#include <QFile>
#include <QGuiApplication>

namespace win::qt {

QIcon LookupIcon(const std::string& name) {
  if (name.empty()) return QGuiApplication::windowIcon();
  const QString qname = QString::fromStdString(name);
  QIcon icon = QIcon::fromTheme(qname);
  if (!icon.isNull()) return icon;
  for (const char* suffix : {".png", ".svg"}) {
    const QString path = ":/icons/" + qname + suffix;
    if (QFile::exists(path)) return QIcon(path);
  }
  return QGuiApplication::windowIcon();
}

}  // namespace win::qt
