#pragma once
// What a screen reader gets for a control, read through Qt's accessibility interface (the one
// the desktop's accessibility bridge serves), and where Tab takes the focus.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "designed_control_qt.h"
#include "qt/test_access.h"
#include "window/controls.h"

namespace ostiv::test {

struct ReadAloud {
  QString name;
  QAccessible::Role role = QAccessible::NoRole;
  QString value;
  // The whole text through the text interface, as a reader reads an edit; nullopt without one.
  std::optional<QString> text;
  bool readOnly = false;
  // Whether a reader is told, or offered a way, to edit it.
  bool editable = false;
  // Left out of what a reader reads: an empty label with nothing to say.
  bool invisible = false;
  // The names of the labels that name this control.
  QStringList labelledBy;
};

// What a reader announces the control as: its labels when it has any, else its own name.
inline QString Announced(const ReadAloud& read) {
  return read.labelledBy.isEmpty() ? read.name : read.labelledBy.join(' ');
}

inline ReadAloud ReadControl(win::Control* control) {
  ReadAloud read;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(win::test::WidgetOf(control));
  if (!face) {
    ADD_FAILURE() << "no accessible interface";
    return read;
  }
  read.name = face->text(QAccessible::Name);
  read.role = face->role();
  read.value = face->text(QAccessible::Value);
  if (QAccessibleTextInterface* text = face->textInterface()) {
    read.text = text->text(0, text->characterCount());
  }
  read.readOnly = face->state().readOnly;
  read.editable = face->state().editable || face->editableTextInterface() != nullptr;
  read.invisible = face->state().invisible;
  for (const auto& [label, relation] : face->relations(QAccessible::Label)) {
    read.labelledBy << label->text(QAccessible::Name);
  }
  return read;
}

// An empty label with nothing to say: no name, and left out of what a reader reads.
inline void ExpectSilent(const std::string& control, win::Control* handle) {
  SCOPED_TRACE(control);
  const ReadAloud read = ReadControl(handle);
  EXPECT_TRUE(read.name.isEmpty()) << read.name.toStdString();
  EXPECT_TRUE(read.invisible);
}

// Every control of a window's table has a name (the text that describes it, or what it is) and
// its role, and is read; a control with nothing to say yet is left out instead.
inline void ExpectPresented(const std::vector<DesignedControl>& rows) {
  for (const DesignedControl& row : rows) {
    if (row.silentUntilWritten) {
      ExpectSilent(row.name, row.control);
      continue;
    }
    SCOPED_TRACE(row.name);
    const ReadAloud read = ReadControl(row.control);
    EXPECT_FALSE(Announced(read).isEmpty()) << row.name << " has no accessible name";
    EXPECT_FALSE(read.invisible) << row.name << " is left out";
    if (row.announced) {
      EXPECT_EQ(Announced(read), QString::fromStdString(*row.announced));
    }
    EXPECT_EQ(read.role, QtRole(row.role));
  }
}

// A control as the test names it.
using NamedControl = std::pair<std::string, win::Control*>;

// Presses Tab `presses` times from the control that has the focus, as the user does, and
// names each control the focus lands on (the first entry is where it started).
inline std::vector<std::string> TabVisits(const std::vector<NamedControl>& known, int presses) {
  const auto nameOf = [&](QWidget* widget) -> std::string {
    if (!widget) return "(nothing)";
    for (const auto& [name, control] : known) {
      if (win::test::WidgetOf(control) == widget) return name;
    }
    return widget->metaObject()->className();
  };
  std::vector<std::string> visits{nameOf(QApplication::focusWidget())};
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) break;
    QTest::keyClick(focus, Qt::Key_Tab);
    visits.push_back(nameOf(QApplication::focusWidget()));
  }
  return visits;
}

}  // namespace ostiv::test
