#pragma once
// One control of a window as designed: where it sits, what it shows and what a screen reader
// announces for it. Each window's table (form1_table.h, form2_table.h, frmwininfo_table.h) is a
// list of these, read alike by the layout, accessibility and high-DPI tests on Linux and by the
// window tests of the Windows build, so nothing here needs a toolkit; the checks through Qt's
// widgets are in designed_control_qt.h.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window/controls.h"
#include "window/geometry.h"

namespace ostiv::test {

enum class Background { Unchecked, Transparent, LightGrey };

// What a screen reader is told the control is.
enum class Role { StaticText, Button, Graphic, ComboBox, Separator, EditableText, StatusBar };

struct DesignedControl {
  std::string name;
  win::Control* control = nullptr;
  win::TwipsRect rect;
  // A label sized to its caption by the font: only its place is designed.
  bool autoSized = false;
  // Shown text with its access-key marker; nullopt where the control has none or it changes.
  std::optional<std::u16string> caption;
  Background background = Background::Unchecked;
  // As announced (UTF-8); nullopt: the window gives no particular name, but there must be one.
  std::optional<std::string> announced;
  Role role = Role::StaticText;
  // An empty label with nothing to say yet: a reader leaves it out until a command writes to it,
  // and then reads it with `role`.
  bool silentUntilWritten = false;
};

// Where the window system puts a designed position: the nearest whole pixel (15 twips).
inline win::Twips NearestPixel(win::Twips twips) {
  return static_cast<win::Twips>(std::lround(twips / 15.0)) * 15;
}

// Every control at its designed twips, to the nearest pixel.
inline void ExpectPlacedAsDesigned(const std::vector<DesignedControl>& rows) {
  for (const DesignedControl& row : rows) {
    SCOPED_TRACE(row.name);
    const win::TwipsRect actual = win::Geometry(row.control);
    const win::TwipsRect& designed = row.rect;
    EXPECT_EQ(actual.left, NearestPixel(designed.left));
    EXPECT_EQ(actual.top, NearestPixel(designed.top));
    if (!row.autoSized) {
      EXPECT_EQ(actual.width, NearestPixel(designed.width));
      EXPECT_EQ(actual.height, NearestPixel(designed.height));
    }
  }
}

// The controls by their names in the table, for naming where the focus goes.
inline std::vector<std::pair<std::string, win::Control*>> Named(
    const std::vector<DesignedControl>& rows) {
  std::vector<std::pair<std::string, win::Control*>> named;
  for (const DesignedControl& row : rows) named.emplace_back(row.name, row.control);
  return named;
}

}  // namespace ostiv::test
