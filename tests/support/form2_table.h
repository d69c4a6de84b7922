/*
 * Describes each control of Form2 as the designed window should show it, for tests to compare
 * against the live window. Form2Controls reads the control handles from a Form2 the caller already
 * has, and pairs each with its name, its rectangle, caption, background, accessible name and role.
 * Form2TabOrder gives the controls that Tab visits. Form2ClientSize gives the size of the client
 * area.
 */
#pragma once
// Form2, ostivprof's start-up window, as designed.

#include <string>
#include <vector>

#include "designed_control.h"
#include "profiler_windows/form2.h"

namespace profiler::test {

using ostiv::test::Background;
using ostiv::test::DesignedControl;
using ostiv::test::Role;

// The client area in twips: 6945 wide and 4605 high.
inline constexpr win::TwipsSize Form2ClientSize{6945, 4605};

// Rectangles read as left, top, width and height in twips; Line1 at 15 twips is one pixel high. A
// nullopt caption, as for the picture, drive list, rule and text box, means the control has no
// caption to compare.
inline std::vector<DesignedControl> Form2Controls(const Form2& f) {
  // Short names for the backgrounds, so the rows stay on few lines.
  const auto T = Background::Transparent;
  const auto G = Background::LightGrey;
  const auto U = Background::Unchecked;
  // Rows run top to bottom by their top edge. Label7's caption has an access-key "&" but the row
  // gives it the role of static text, while Label9 with the same mark is a button. Label10 starts
  // with an empty caption and ends with the extra true flag.
  return {
      {"Label1",
       f.Label1,
       {0, 0, 5775, 375},
       false,
       u"ostiv System Profiler",
       G,
       "ostiv System Profiler",
       Role::StaticText},
      {"Label2",
       f.Label2,
       {1440, 480, 4335, 375},
       false,
       u"Ostiv System  XP version: 2004(12.04.250)",
       T,
       "Ostiv System  XP version: 2004(12.04.250)",
       Role::StaticText},
      {"Picture1",
       f.Picture1,
       {480, 600, 480, 480},
       false,
       std::nullopt,
       G,
       "Ostiv System Profiler icon",
       Role::Graphic},
      {"Label3",
       f.Label3,
       {1440, 840, 3615, 375},
       false,
       u"Kernel version: 11.4.60",
       T,
       "Kernel version: 11.4.60",
       Role::StaticText},
      {"Label6",
       f.Label6,
       {360, 1320, 1575, 255},
       false,
       u"System Drives",
       T,
       "System Drives",
       Role::StaticText},
      {"Drive1",
       f.Drive1,
       {1560, 1320, 4335, 315},
       false,
       std::nullopt,
       U,
       "System Drives",
       Role::ComboBox},
      {"Label9",
       f.Label9,
       {240, 1800, 2415, 255},
       false,
       u"&Windows version information",
       T,
       "Windows version information",
       Role::Button},
      {"Label10",
       f.Label10,
       {1800, 1800, 2895, 255},
       false,
       u"",
       T,
       std::nullopt,
       Role::StaticText,
       true},
      {"Label7",
       f.Label7,
       {0, 2160, 3855, 255},
       false,
       u"&Network information",
       T,
       "Network information",
       Role::StaticText},
      // A horizontal rule one pixel high.
      {"Line1", f.Line1, {0, 2400, 6480, 15}, false, std::nullopt, U, "Line", Role::Separator},
      {"Label8",
       f.Label8,
       {0, 2520, 2415, 255},
       false,
       u"Network adaptor MAC address:",
       T,
       "Network adaptor MAC address:",
       Role::StaticText},
      {"Text1",
       f.Text1,
       {0, 2880, 4695, 375},
       false,
       std::nullopt,
       U,
       "Network adaptor MAC address",
       Role::EditableText},
      {"Label5",
       f.Label5,
       {120, 4080, 3615, 255},
       false,
       u"Version 8.0-Copyright (C) 2004 Ostiv",
       T,
       "Version 8.0-Copyright (C) 2004 Ostiv",
       Role::StaticText},
      {"Label4", f.Label4, {5880, 4320, 1095, 255}, false, u"&Quit", G, "Quit", Role::Button},
  };
}

// The controls Tab visits, in order; it then comes back to the first.
inline const std::vector<std::string> Form2TabOrder{"Drive1", "Text1"};

}  // namespace profiler::test
