/*
 * Runs the Edit menu's commands between Text1 and the clipboard service. Each clipboard failure is
 * caught as a PlatformError and passed to ReportError, and the command then stops.
 */
#include "edit_commands.h"

#include <optional>
#include <string>

#include "report_error.h"
#include "window/platform_error.h"

namespace editor {

void Clear(Form1& form) { win::SetText(form.Text1, u""); }

void Cut(Form1& form) {
  try {
    // Cleared first, so a failing setText leaves the clipboard empty rather than holding its
    // earlier content.
    form.services.clipboard.clear();
    form.services.clipboard.setText(win::SelectedText(form.Text1));
  } catch (const win::PlatformError& error) {
    ReportError(form, error);
    return;
  }
  // Only once the text is safe on the clipboard.
  win::ReplaceSelection(form.Text1, u"");
}

void Copy(Form1& form) {
  try {
    form.services.clipboard.clear();
    form.services.clipboard.setText(win::SelectedText(form.Text1));
  } catch (const win::PlatformError& error) {
    ReportError(form, error);
  }
}

void Paste(Form1& form) {
  std::optional<std::u16string> text;
  try {
    // Only the read is guarded here; a failing ReplaceSelection reaches the command's Guarded
    // wrapper instead.
    text = form.services.clipboard.getText();
  } catch (const win::PlatformError& error) {
    ReportError(form, error);
    return;
  }
  if (text) win::ReplaceSelection(form.Text1, *text);
}

}  // namespace editor
