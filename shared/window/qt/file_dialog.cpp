/*
 * Lets the user pick one file to open or to save, in the toolkit's file dialog, and stores the
 * path in a CommonDialog's FileName. ShowOpen and ShowSave use the dialog's own chooser when it
 * has one, else SystemFileChooser, whose two callbacks both run Choose.
 */
#include "window/file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "window_state.h"

namespace win {

namespace {

std::optional<std::u16string> Choose(Window* owner, QFileDialog::AcceptMode mode) {
  QWidget* parent = owner && !owner->destroyed ? owner->widget : nullptr;
  QFileDialog dialog(parent);
  dialog.setObjectName("commonDialog");
  dialog.setAcceptMode(mode);
  // Open accepts only a file that exists; save also accepts a new name.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilter(QFileDialog::tr("All files (*)"));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // Cancel or an empty selection gives no value, which ShowOpen and ShowSave store as an empty
  // FileName.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdU16String();
}

}  // namespace

FileChooser SystemFileChooser() {
  return {[](Window* owner) { return Choose(owner, QFileDialog::AcceptOpen); },
          [](Window* owner) { return Choose(owner, QFileDialog::AcceptSave); }};
}

void ShowOpen(CommonDialog& dialog) {
  const FileChooser chooser = dialog.chooser ? *dialog.chooser : SystemFileChooser();
  dialog.FileName = chooser.chooseOpen(dialog.owner).value_or(std::u16string());
}

void ShowSave(CommonDialog& dialog) {
  const FileChooser chooser = dialog.chooser ? *dialog.chooser : SystemFileChooser();
  dialog.FileName = chooser.chooseSave(dialog.owner).value_or(std::u16string());
}

}  // namespace win
