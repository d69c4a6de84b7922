#include "window/file_dialog.h"

#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "native_handles.h"
#include "wide_text.h"

namespace win {

namespace {

// Room for the longest path the system allows, so that no choice is ever cut short.
constexpr DWORD kFileNameUnits = 32768;

// The UTF-16 dialogs: the ANSI ones hand back "?" for every character outside the code page,
// and such a name then names no file.
std::optional<std::u16string> Choose(Window* owner, bool save) {
  std::vector<wchar_t> fileName(kFileNameUnits, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = win32::NativeHandle(owner);
  request.lpstrFilter = L"All files (*.*)\0*.*\0";
  request.nFilterIndex = 1;
  request.lpstrFile = fileName.data();
  request.nMaxFile = kFileNameUnits;
  // The program's working folder stays where it was, whatever folder the user browsed to.
  request.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                  (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
  // Cancelled, or the dialog failed (CommDlgExtendedError tells which): no file either way.
  if (!chosen) return std::nullopt;
  return win32::FromWide(fileName.data());
}

}  // namespace

FileChooser SystemFileChooser() {
  return {[](Window* owner) { return Choose(owner, false); },
          [](Window* owner) { return Choose(owner, true); }};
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
