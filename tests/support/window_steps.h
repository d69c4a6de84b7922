#pragma once
// What a window test does to a window on the offscreen test App as a user would: show it and
// wait until it takes the keys, click a control, let queued events run, see how text is drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>

#include "offscreen_app.h"
#include "qt/test_access.h"
#include "qt/text_view/text_view.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace ostiv::test {

// Runs what the event loop has queued: deferred deletes, posted handlers, repaints.
inline void DeliverPendingEvents() { win::ProcessPendingEvents(TestApp()); }

inline void Click(win::Control* control) {
  QTest::mouseClick(win::test::WidgetOf(control), Qt::LeftButton);
}

// Shows the window and waits until it is the active one, so that keys reach it.
inline bool ShowActive(win::Window* window) {
  win::ShowWindow(window);
  QWidget* widget = win::test::WidgetOf(window);
  QApplication::setActiveWindow(widget);
  return QTest::qWaitForWindowActive(widget);
}

// Readable in a failure message, where a u16string prints as numbers.
inline std::string Utf8(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Right-clicks the middle of the control and chooses the item (its caption without "&") from the
// menu that opens; false if no menu opened or it had no such item enabled.
inline bool ChooseFromContextMenu(win::Control* control, const QString& choice) {
  QWidget* widget = win::test::WidgetOf(control);
  const QPoint middle = widget->rect().center();
  QWidget* target = widget->childAt(middle);
  if (!target) target = widget;
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menu->close();
    for (QAction* action : menu->actions()) {
      if (action->text().remove(u'&').section(u'\t', 0, 0) != choice) continue;
      if (!action->isEnabled()) return;
      action->trigger();
      chosen = true;
      return;
    }
  });
  const QPoint at = target->mapFrom(widget, middle);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  return chosen;
}

// How many rows a multi-line box draws its text on, from the first character to the last.
inline int RowsDrawn(win::TextBox* box) {
  QWidget* widget = win::test::WidgetOf(box);
  if (auto* view = dynamic_cast<win::qt::text_view::TextView*>(widget)) {
    const QRectF first = view->CharacterRect(0);
    const QRectF last = view->CharacterRect(view->Buffer().Length());
    return static_cast<int>((last.top() - first.top()) / first.height()) + 1;
  }
  auto* edit = qobject_cast<QPlainTextEdit*>(widget);
  if (!edit) {
    ADD_FAILURE() << "not a multi-line text box";
    return 0;
  }
  QTextCursor cursor(edit->document());
  const QRect first = edit->cursorRect(cursor);
  cursor.movePosition(QTextCursor::End);
  const QRect last = edit->cursorRect(cursor);
  return (last.top() - first.top()) / first.height() + 1;
}

}  // namespace ostiv::test
