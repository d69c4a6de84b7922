#include "window/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app_state.h"
#include "control_state.h"
#include "window/platform_error.h"

namespace win {

namespace {

QClipboard* Open(App& app) {
  QClipboard* clipboard = app.application ? QGuiApplication::clipboard() : nullptr;
  if (!clipboard) throw PlatformError{521, u"Can't open Clipboard"};
  return clipboard;
}

}  // namespace

Clipboard SystemClipboard(App& app) {
  Clipboard clipboard;
  clipboard.clear = [&app] { Open(app)->clear(); };
  clipboard.setText = [&app](std::u16string_view text) {
    // Set as data rather than with setText: the plain-text entry must exist even when empty,
    // so that an empty text reads back as empty rather than as no text.
    QClipboard* system = Open(app);
    auto* data = new QMimeData;
    data->setText(qt::ToQString(text));
    system->setMimeData(data);
  };
  clipboard.getText = [&app]() -> std::optional<std::u16string> {
    // An empty clipboard may have no data at all.
    const QMimeData* data = Open(app)->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdU16String();
  };
  return clipboard;
}

}  // namespace win
