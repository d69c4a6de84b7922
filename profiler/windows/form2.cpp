/*
 * Builds the profiler's main window and fills its address box. CreateForm2 makes the window
 * centred on screen, then adds its labels, picture box, drive list, line and locked text box from
 * the top down, and wires two clicks: one label runs the caller's callback, the other closes the
 * window. LoadForm2 must come after it, since it writes into the Text1 that creation sets.
 */
#include "profiler_windows/form2.h"

#include <optional>
#include <string>
#include <utility>

#include "window/color.h"
#include "window/common_controls.h"
#include "window/font.h"
#include "window/geometry.h"

namespace profiler {
namespace {

using win::Font;
using win::kLightGrey;

// Fonts shared by the labels below, built once for the whole program.
const Font Arial1575{"Arial", 15.75, false};
const Font SansSerif975{"MS Sans Serif", 9.75, false};
const Font SansSerif825Bold{"MS Sans Serif", 8.25, true};

}  // namespace

std::unique_ptr<Form2> CreateForm2(win::App& app, std::function<void()> showFrmwininfo) {
  // The common controls are ready before the first control is made.
  win::InitCommonControls();

  auto form = std::make_unique<Form2>();
  win::WindowOptions options;
  options.caption = u"Ostiv System Profiler 8";
  options.client = {6945, 4605};
  options.backColor = kLightGrey;
  options.border = win::Border::Sizable;
  options.startPosition = win::StartPosition::CenterScreen;
  // Every control below is added to this window, and the close handler captures the same pointer.
  win::Window* w = win::AddWindow(app, options);
  form->window = w;

  // Created from the top of the window down, which is also the order Tab visits them in.
  form->Label1 =
      win::AddLabel(w, u"ostiv System Profiler", {0, 0, 5775, 375}, kLightGrey, Arial1575);
  form->Label2 = win::AddLabel(w, u"Ostiv System  XP version: 2004(12.04.250)",
                               {1440, 480, 4335, 375}, std::nullopt, SansSerif975);

  win::PictureBoxOptions picture;
  picture.rect = {480, 600, 480, 480};
  picture.autoSize = true;
  picture.border = false;
  picture.backColor = kLightGrey;
  form->Picture1 = win::AddPictureBox(w, picture);
  // A picture box carries no text, so a screen reader gets this name instead.
  win::SetAccessibleName(form->Picture1, u"Ostiv System Profiler icon");

  form->Label3 = win::AddLabel(w, u"Kernel version: 11.4.60", {1440, 840, 3615, 375}, std::nullopt,
                               SansSerif975);
  form->Label6 = win::AddLabel(w, u"System Drives", {360, 1320, 1575, 255});
  form->Drive1 = win::AddDriveList(w, {1560, 1320, 4335, 315});
  win::SetAccessibleName(form->Drive1, u"System Drives");
  // Where a drop-down list is known by its chosen item, the label beside it names it.
  win::SetLabelFor(form->Label6, form->Drive1);
  // The '&' makes W this label's access key; a click on it runs the caller's callback, wired at
  // the end.
  form->Label9 = win::AddLabel(w, u"&Windows version information", {240, 1800, 2415, 255});
  form->Label10 = win::AddLabel(w, u"", {1800, 1800, 2895, 255});
  form->Label7 = win::AddLabel(w, u"&Network information", {0, 2160, 3855, 255}, std::nullopt,
                               SansSerif825Bold);
  form->Line1 = win::AddLine(w, {0, 2400, 6480, 2400});
  form->Label8 = win::AddLabel(w, u"Network adaptor MAC address:", {0, 2520, 2415, 255});

  win::TextBoxOptions text;
  text.rect = {0, 2880, 4695, 375};
  text.locked = true;
  form->Text1 = win::AddTextBox(w, text);
  // The box is locked, so this name is what tells a screen reader what its text is.
  win::SetAccessibleName(form->Text1, u"Network adaptor MAC address");

  form->Label5 = win::AddLabel(w, u"Version 8.0-Copyright (C) 2004 Ostiv", {120, 4080, 3615, 255});
  // Clicking this label closes the window, through the handler below.
  form->Label4 = win::AddLabel(w, u"&Quit", {5880, 4320, 1095, 255}, kLightGrey);

  // This form never makes the information window itself; the caller's callback is the only way
  // there.
  win::OnClick(form->Label9, std::move(showFrmwininfo));
  // Only the window pointer is captured, not the Form2, so the handler does not rely on the form
  // object.
  win::OnClick(form->Label4, [w] { win::CloseWindow(w); });
  return form;
}

void LoadForm2(Form2& form, const Module1::AdapterServices& adapter) {
  // Set once on load from Module1::ReadAdapterAddress; nothing here refreshes it afterwards.
  win::SetText(form.Text1, Module1::ReadAdapterAddress(adapter));
}

}  // namespace profiler
