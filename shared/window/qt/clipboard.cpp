#include "window/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app_state.h"
#include "clipboard_text.h"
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
    // Offered as data of our own rather than with setText, which would have the toolkit convert
    // the whole text where running out of memory ends the program (clipboard_text.h). The
    // plain-text entry exists even when empty, so that an empty text reads back as empty.
    QClipboard* system = Open(app);
    system->setMimeData(new qt::ClipboardText([part = qt::PartOfText(text)] { return part; }));
  };
  clipboard.getText = [&app]() -> std::optional<std::u16string> {
    // An empty clipboard may have no data at all.
    const QMimeData* data = Open(app)->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    // Our own text comes back exactly, and a failed allocation reaches the command.
    if (const auto* ours = dynamic_cast<const qt::ClipboardText*>(data)) return ours->Text();
    return data->text().toStdU16String();
  };
  return clipboard;
}

}  // namespace win
