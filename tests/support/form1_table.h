#pragma once
// Form1, the editor's window, as designed.

#include <string>
#include <vector>

#include "designed_control.h"
#include "editor/form1.h"

namespace editor::test {

using ostiv::test::Background;
using ostiv::test::DesignedControl;
using ostiv::test::Role;

inline constexpr win::TwipsSize Form1ClientSize{4725, 5145};

// The clickable labels are buttons. The status line (Label4) and the version label (Label3) are
// empty, and left out by a reader, until a command writes to them; then they are status bars.
inline std::vector<DesignedControl> Form1Controls(const Form1& f) {
  const auto T = Background::Transparent;
  const auto G = Background::LightGrey;
  return {
      {"Text1",
       f.Text1,
       {120, 120, 4455, 4335},
       false,
       std::nullopt,
       Background::Unchecked,
       "Document",
       Role::EditableText},
      {"Label4",
       f.Label4,
       {0, 4440, 2535, 255},
       false,
       u"",
       T,
       std::nullopt,
       Role::StaticText,
       true},
      {"Label5",
       f.Label5,
       {120, 4560, 2055, 255},
       false,
       u"&Balloon help",
       T,
       "Balloon help",
       Role::Button},
      {"Label1", f.Label1, {2760, 4680, 855, 375}, false, u"&Quit", G, "Quit", Role::Button},
      {"Label2", f.Label2, {3720, 4680, 1095, 495}, false, u"&About", G, "About", Role::Button},
      {"Label3",
       f.Label3,
       {0, 4920, 1455, 255},
       false,
       u"",
       G,
       std::nullopt,
       Role::StaticText,
       true},
  };
}

// The document is the one place the focus goes.
inline const std::vector<std::string> Form1TabOrder{"Text1"};

}  // namespace editor::test
