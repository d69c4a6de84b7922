#include "accessible_label.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMetaObject>
#include <QPointer>

#include "label.h"
#include "mnemonic.h"

namespace win::qt {

namespace {

// Qt presents every label as static text: a label that runs a command would be found by no
// one, and a status line's messages would go unheard.
class LabelAccessible final : public QAccessibleWidget {
 public:
  explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label) {}

  QAccessible::Role role() const override {
    const LabelState* state = State();
    if (state && state->onClick) return QAccessible::Button;
    if (state && state->liveStatus) return QAccessible::StatusBar;
    return QAccessible::StaticText;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const LabelState* label = State();
    if (label && label->silent) state.invisible = true;
    // Text that is read, never typed into (what Qt says of every label).
    if (role() != QAccessible::Button) state.readOnly = true;
    return state;
  }

  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto result = QAccessibleWidget::relations(match);
    const auto* label = static_cast<const QLabel*>(widget());
    if ((match & QAccessible::Labelled) && label->buddy()) {
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label->buddy())) {
        result.append({buddy, QAccessible::Labelled});
      }
    }
    return result;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const LabelState* state = State();
    if (state && state->onClick) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    LabelState* state = State();
    if (action != pressAction() || !state || !state->onClick) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // After the reply: the click may close the window, or open another, and the screen
    // reader waits for its answer meanwhile.
    QPointer<QWidget> label = widget();
    QMetaObject::invokeMethod(
        widget(),
        [label] {
          if (LabelState* alive = label ? LabelOfWidget(label) : nullptr) alive->Click();
        },
        Qt::QueuedConnection);
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    const LabelState* state = State();
    if (action != pressAction() || !state || !state->onClick) return {};
    const QKeySequence key = MnemonicKey(ToQString(state->settings.caption));
    if (key.isEmpty()) return {};
    return {key.toString(QKeySequence::PortableText)};
  }

 private:
  LabelState* State() const { return LabelOfWidget(widget()); }
};

// Takes no room and paints nothing: it is there to be shown, which is how a screen reader
// learns of a message that does not take the focus. A status bar's own name change is not
// spoken by every reader.
class StatusNotice final : public QWidget {
 public:
  explicit StatusNotice(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
  }
  // Kept here rather than as the widget's accessible name: a name change is itself an event,
  // and the message would be heard twice.
  QString message;
};

class StatusNoticeAccessible final : public QAccessibleWidget {
 public:
  explicit StatusNoticeAccessible(StatusNotice* notice)
      : QAccessibleWidget(notice, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const StatusNotice*>(widget())->message;
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }
};

}  // namespace

void AnnounceStatus(QLabel* label, const QString& message) {
  auto* notice = label->findChild<StatusNotice*>(QString(), Qt::FindDirectChildrenOnly);
  if (!notice) notice = new StatusNotice(label);
  notice->message = message;
  // Shown anew for each message, the same message again included.
  notice->hide();
  notice->show();
}

QAccessibleInterface* AccessibleStatusNotice(QObject* object) {
  auto* notice = dynamic_cast<StatusNotice*>(object);
  return notice ? new StatusNoticeAccessible(notice) : nullptr;
}

QAccessibleInterface* AccessibleLabel(QObject* object) {
  if (!LabelOfWidget(object)) return nullptr;
  return new LabelAccessible(static_cast<QLabel*>(object));
}

}  // namespace win::qt
