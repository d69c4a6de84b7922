#pragma once
// Labels: STATIC controls with a caption and an optional access key, transparent or coloured,
// optionally sized to fit the caption; clickable by mouse and by Alt with the access key. The
// access key of a label without a click handler moves the focus to the next control in the
// tab order, as the platform's dialogs do.

#include <windows.h>

#include <functional>

#include "control_state.h"
#include "msaa_overlay.h"

namespace win::win32 {

struct LabelState final : Label, ControlState {
  LabelOptions settings;  // kept current, so a control-array member can copy it
  std::function<void()> onClick;
  HBRUSH backBrush = nullptr;  // null: transparent
  HFONT font = nullptr;        // owned by the App's font cache
  // Each new caption is announced as a live region's change.
  bool liveStatus = false;
  WNDPROC platformProc = nullptr;  // the control's own procedure, under ours
  SharedOverrides accessibility;   // what a clickable label tells screen readers

  ~LabelState() override;
  void AfterMove() override;
  void OnCommand(WORD code) override;
  HBRUSH OnColor(HDC dc) override;
  void Click();
  // Shows settings.caption, refits, and repaints what lies beneath a transparent label.
  void ApplyCaption();
  void Fit();
};

LabelState* LabelOf(Label* label);
const LabelState* LabelOf(const Label* label);

// Runs the Click of the window's visible label whose access key is the character; false when
// no clickable label has it (the key then goes on to the controls and the menus).
bool ClickLabelByAccessKey(Window& window, wchar_t character);

}  // namespace win::win32
