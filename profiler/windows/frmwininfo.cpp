/*
 * Builds the Windows information window and fills its thirteen caption and value rows from the
 * version queries. CreateFrmwininfo makes only row 0, the heading, the button and the return
 * label. LoadFrmwininfo must follow: it centres the window, copies row 0 into the other rows, lays
 * them out 300 apart and sets the Tab and reading order. Each press of Command1 runs FillRows,
 * which sets the captions and asks for the version afresh.
 */
#include "profiler_windows/frmwininfo.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "profiler_windows/centred_origin.h"
#include "version/module2.h"
#include "version/version_summary.h"
#include "window/color.h"
#include "window/common_controls.h"
#include "window/geometry.h"

namespace profiler {
namespace {

using win::TwipsRect;

// In row order: FillRows gives row i the caption RowCaptions[i] and the value from SetRow(form, i,
// ...), so reordering here means changing those indices too.
constexpr std::array<std::u16string_view, InfoRowCount> RowCaptions{
    u"Windows version",     u"Version number",   u"Build number",      u"Service Pack/misc",
    u"Platform identifier", u"Together",         u"IsWin95 returns",   u"IsWin98 returns",
    u"IsWinME returns",     u"IsWinNT4 returns", u"IsWin2000 returns", u"IsWinXP returns",
    u"GetWinVer returns"};

std::u16string BooleanText(bool value) { return value ? u"True" : u"False"; }

std::u16string Decimal(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// A name until the first press, for example "Row 3 value"; FillRows then replaces it with the
// row's caption.
std::u16string RowValueName(int row) { return u"Row " + Decimal(row) + u" value"; }

void SetRow(Frmwininfo& form, int row, std::u16string_view value) {
  win::SetText(form.Text1[row], value);
}

}  // namespace

std::unique_ptr<Frmwininfo> CreateFrmwininfo(win::App& app, std::function<void()> returnToForm2) {
  win::InitCommonControls();

  auto form = std::make_unique<Frmwininfo>();
  win::WindowOptions options;
  options.caption = u"Windows Information";
  options.client = {6315, 6495};
  options.backColor = win::kLightGrey;
  options.border = win::Border::Sizable;
  options.startPosition = win::StartPosition::CenterScreen;
  options.icon = "ostivprof-wininfo";  // installed beside the program's own icon
  win::Window* w = win::AddWindow(app, options);
  form->window = w;

  win::LabelOptions heading;
  heading.caption = u"Windows Information:";
  heading.rect = {240, 0, 2175, 255};
  form->Label2 = win::AddLabel(w, heading);

  win::LabelOptions caption0;
  caption0.rect = {120, 1080, 2055, 255};
  // Row 0 starts with no caption; every caption comes from FillRows.
  form->Label1[0] = win::AddLabel(w, caption0);

  win::TextBoxOptions value0;
  value0.rect = {2400, 1080, 3615, 285};
  value0.locked = true;
  // Row 0 is the template that LoadFrmwininfo copies to make rows 1 to 12.
  form->Text1[0] = win::AddTextBox(w, value0);

  win::LabelOptions back;
  back.caption = u"&Return to Ostiv System Profiler";
  back.rect = {4080, 6000, 1695, 375};
  form->lblreturn = win::AddLabel(w, back);

  win::ButtonOptions button;
  button.caption = u"&Display Windows Information";
  button.rect = {960, 6120, 2535, 255};
  button.backColor = win::kLightGrey;
  form->Command1 = win::AddButton(w, button);

  Frmwininfo* self = form.get();
  // A raw pointer to the form: the Frmwininfo must stay alive for as long as the button can be
  // pressed.
  win::OnClick(form->Command1, [self] { FillRows(*self); });
  // The window and its record are gone once CloseWindow returns: touch neither afterwards.
  win::OnClick(form->lblreturn, [w, back = std::move(returnToForm2)] {
    win::CloseWindow(w);
    back();
  });
  return form;
}

void LoadFrmwininfo(win::App& app, Frmwininfo& form) {
  const win::TwipsSize screen = win::ScreenSize(app);
  const win::TwipsRect outer = win::OuterRect(form.window);
  // Example: a screen 15360 wide and a window 6435 wide give 8925, halved to an x of 4462.
  win::MoveWindow(
      form.window, CentredOrigin(static_cast<float>(screen.width), static_cast<float>(outer.width)),
      CentredOrigin(static_cast<float>(screen.height), static_cast<float>(outer.height)));

  for (int i = 0; i < InfoRowCount; ++i) {
    if (i > 0) {
      // Only rows 1 to 12 are created here; row 0 already exists from creation.
      form.Label1[i] = win::CreateArrayMember(form.Label1[0]);
      form.Text1[i] = win::CreateArrayMember(form.Text1[0]);
    }
    win::SetAutoSize(form.Label1[i], true);
    win::SetAlignment(form.Label1[i], win::Alignment::Left);
    // Labels step down 300 at a time from 230 and value boxes from 200, so row 12 lands at 3830
    // and 3800; the boxes also move from their creation place to x 1800.
    win::Move(form.Label1[i], 200, 230 + 300 * i);
    win::Move(form.Text1[i], TwipsRect{1800, 200 + 300 * i, 2985, 285});
    win::SetAccessibleName(form.Text1[i], RowValueName(i));
    win::SetVisible(form.Label1[i], true);
    win::SetVisible(form.Text1[i], true);
  }
  // The rows are made after Command1, yet Tab goes down the window: rows first, then the button.
  for (int i = 1; i < InfoRowCount; ++i) win::SetTabOrder(form.Text1[i - 1], form.Text1[i]);
  // With 13 rows, Text1[12] passes Tab on to the button.
  win::SetTabOrder(form.Text1[InfoRowCount - 1], form.Command1);
  // Read as they stand on the window as well: the rows with their captions, then the button,
  // then the way back.
  win::ReadLast(form.Command1);
  win::ReadLast(form.lblreturn);
}

void FillRows(Frmwininfo& form) {
  // A fresh record per press: a failed query leaves it empty rather than showing older facts.
  Module2::VersionDetails details;
  // One query serves rows 0 to 5; rows 6 to 12 each query again, so a single press asks the
  // version service eight times.
  Module2::GetVersionDetails(details);

  for (int i = 0; i < InfoRowCount; ++i) {
    win::SetCaption(form.Label1[i], RowCaptions[i]);
    // This replaces the "Row n value" name set at load with the row's caption.
    win::SetAccessibleName(form.Text1[i], RowCaptions[i]);
  }

  SetRow(form, 0, details.VersionName);
  SetRow(form, 1, details.VersionNumber);
  SetRow(form, 2, details.BuildNumber);
  SetRow(form, 3, details.ServicePack);
  // A failed query leaves the record as created, so this row shows 0; a Linux record shows 76,
  // kLinuxPlatformId.
  SetRow(form, 4, Decimal(details.PlatformId));
  // A failed query shows "  build  ()" here.
  SetRow(form, 5, Module2::JoinVersionSummary(details));
  SetRow(form, 6, BooleanText(Module2::IsWin95()));
  SetRow(form, 7, BooleanText(Module2::IsWin98()));
  SetRow(form, 8, BooleanText(Module2::IsWinME()));
  SetRow(form, 9, BooleanText(Module2::IsWinNT4()));
  SetRow(form, 10, BooleanText(Module2::IsWin2000()));
  SetRow(form, 11, BooleanText(Module2::IsWinXP()));
  // Empty when the query fails or the version has no short code.
  SetRow(form, 12, Module2::GetWinVer());
}

}  // namespace profiler
