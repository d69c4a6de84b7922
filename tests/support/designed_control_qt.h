#pragma once
// The checks of a window's table (designed_control.h) that read Qt's widgets: captions and
// backgrounds, and the role a screen reader gets through Qt's accessibility interface.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QPalette>

#include "designed_control.h"
#include "qt/test_access.h"
#include "window/controls.h"
#include "window_steps.h"

namespace ostiv::test {

inline const QColor LightGrey(0xE0, 0xE0, 0xE0);

inline QAccessible::Role QtRole(Role role) {
  switch (role) {
    case Role::StaticText:
      return QAccessible::StaticText;
    case Role::Button:
      return QAccessible::Button;
    case Role::Graphic:
      return QAccessible::Graphic;
    case Role::ComboBox:
      return QAccessible::ComboBox;
    case Role::Separator:
      return QAccessible::Separator;
    case Role::EditableText:
      return QAccessible::EditableText;
    case Role::StatusBar:
      return QAccessible::StatusBar;
  }
  return QAccessible::NoRole;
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

}  // namespace ostiv::test
