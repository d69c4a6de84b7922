#pragma once
// The file dialog component: ShowOpen and ShowSave fill FileName with the chosen file, or with
// the empty text when the user cancels. The dialog itself is a seam (FileChooser).

#include <functional>
#include <optional>
#include <string>

#include "window/window.h"

namespace win {

// Each call shows a modal dialog owned by the window (which may be null) and returns the
// chosen local file name, or nullopt when the user cancelled.
struct FileChooser {
  std::function<std::optional<std::u16string>(Window* owner)> chooseOpen;
  std::function<std::optional<std::u16string>(Window* owner)> chooseSave;
};

// The toolkit's file dialogs.
FileChooser SystemFileChooser();

struct CommonDialog {
  Window* owner = nullptr;
  // Looked up at every ShowOpen and ShowSave, so a chooser replaced in the meantime is the one
  // shown; it must outlive the dialog. Null: the toolkit's file dialogs.
  const FileChooser* chooser = nullptr;
  std::u16string FileName;
};

void ShowOpen(CommonDialog& dialog);
void ShowSave(CommonDialog& dialog);

}  // namespace win
