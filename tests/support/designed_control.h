#pragma once
// One control of a window as designed: where it sits, what it shows and what a screen reader
// announces for it. Each window's table (form1_table.h, form2_table.h, frmwininfo_table.h) is a
// list of these, read alike by the layout, accessibility and high-DPI tests.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QPalette>
#include <QString>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qt/test_access.h"
#include "window/controls.h"
#include "window/geometry.h"
#include "window_steps.h"

namespace ostiv::test {

enum class Background { Unchecked, Transparent, LightGrey };

struct DesignedControl {
  std::string name;
  win::Control* control = nullptr;
  win::TwipsRect rect;
  // A label sized to its caption by the font: only its place is designed.
  bool autoSized = false;
  // Shown text with its access-key marker; nullopt where the control has none or it changes.
  std::optional<std::u16string> caption;
  Background background = Background::Unchecked;
  // As announced; nullopt: the window gives no particular name, but there must be one.
  std::optional<QString> announced;
  QAccessible::Role role = QAccessible::NoRole;
  // An empty label with nothing to say yet: a reader leaves it out until a command writes to it,
  // and then reads it with `role`.
  bool silentUntilWritten = false;
};

inline const QColor LightGrey(0xE0, 0xE0, 0xE0);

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

inline std::u16string CaptionOf(const win::Control* control) {
  if (auto* label = dynamic_cast<const win::Label*>(control)) return win::Caption(label);
  if (auto* button = dynamic_cast<const win::Button*>(control)) return win::Caption(button);
  ADD_FAILURE() << "only labels and buttons have captions";
  return {};
}

// Every caption the table gives, and every background: a light-grey fill or none at all.
inline void ExpectCaptionsAndBackgrounds(const std::vector<DesignedControl>& rows) {
  for (const DesignedControl& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.caption) {
      EXPECT_EQ(Utf8(CaptionOf(row.control)), Utf8(*row.caption));
    }
    if (row.background == Background::Unchecked) continue;
    const QWidget* widget = win::test::WidgetOf(row.control);
    EXPECT_EQ(widget->autoFillBackground(), row.background == Background::LightGrey);
    if (row.background == Background::LightGrey) {
      EXPECT_EQ(widget->palette().color(QPalette::Window), LightGrey);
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
