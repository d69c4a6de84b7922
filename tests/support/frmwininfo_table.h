#pragma once
// frmwininfo, ostivprof's Windows information window, as designed: three controls of its own
// and thirteen rows, each a caption label over a locked box, 300 twips apart.

#include <array>
#include <string>
#include <vector>

#include "designed_control.h"
#include "profiler_windows/frmwininfo.h"

namespace profiler::test {

using ostiv::test::Background;
using ostiv::test::DesignedControl;
using ostiv::test::Role;

inline constexpr win::TwipsSize FrmwininfoClientSize{6315, 6495};

// What Command1 writes into the row labels, top to bottom.
inline const std::array<std::string, InfoRowCount> FrmwininfoCaptions{
    "Windows version",     "Version number",   "Build number",      "Service Pack/misc",
    "Platform identifier", "Together",         "IsWin95 returns",   "IsWin98 returns",
    "IsWinME returns",     "IsWinNT4 returns", "IsWin2000 returns", "IsWinXP returns",
    "GetWinVer returns"};

inline std::string RowName(const char* control, int row) {
  return std::string(control) + "(" + std::to_string(row) + ")";
}

// As it is once Command1 has filled the rows: each row's label and box then go by its caption.
inline std::vector<DesignedControl> FrmwininfoControls(const Frmwininfo& f) {
  std::vector<DesignedControl> rows{
      {"Label2",
       f.Label2,
       {240, 0, 2175, 255},
       false,
       u"Windows Information:",
       Background::Unchecked,
       "Windows Information:",
       Role::StaticText},
      {"lblreturn",
       f.lblreturn,
       {4080, 6000, 1695, 375},
       false,
       u"&Return to Ostiv System Profiler",
       Background::Transparent,
       "Return to Ostiv System Profiler",
       Role::Button},
      {"Command1",
       f.Command1,
       {960, 6120, 2535, 255},
       false,
       u"&Display Windows Information",
       Background::Unchecked,
       "Display Windows Information",
       Role::Button},
  };
  for (int i = 0; i < InfoRowCount; ++i) {
    const std::string& caption = FrmwininfoCaptions[i];
    // The caption's size is the font's business; its place is the load's.
    rows.push_back({RowName("Label1", i),
                    f.Label1[i],
                    {200, 230 + 300 * i, 0, 0},
                    true,
                    std::nullopt,
                    Background::Unchecked,
                    caption,
                    Role::StaticText});
    rows.push_back({RowName("Text1", i),
                    f.Text1[i],
                    {1800, 200 + 300 * i, 2985, 285},
                    false,
                    std::nullopt,
                    Background::Unchecked,
                    caption,
                    Role::EditableText});
  }
  return rows;
}

// The controls Tab visits, in order, from the first row's box; it then comes back to it.
inline std::vector<std::string> FrmwininfoTabOrder() {
  std::vector<std::string> order;
  for (int i = 0; i < InfoRowCount; ++i) order.push_back(RowName("Text1", i));
  order.push_back("Command1");
  return order;
}

}  // namespace profiler::test
