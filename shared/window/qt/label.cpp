#include "label.h"

#include <QAccessible>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

#include "accessible_label.h"
#include "back_color.h"
#include "fonts.h"
#include "mnemonic.h"
#include "twips.h"

namespace win::qt {

class LabelWidget final : public QLabel {
 public:
  LabelWidget(LabelState* state, QWidget* parent) : QLabel(parent), state_(state) {}
  LabelState* state() const { return state_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QLabel::mousePressEvent(event);
  }

  // The second press of a double click is no new click, as on the platform.
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) state_->Click();
  }

 private:
  LabelState* state_;
  bool pressed_ = false;
};

LabelState* LabelOf(Label* label) { return static_cast<LabelState*>(label); }
const LabelState* LabelOf(const Label* label) { return static_cast<const LabelState*>(label); }

LabelState* LabelOfWidget(QObject* object) {
  auto* widget = dynamic_cast<LabelWidget*>(object);
  return widget ? widget->state() : nullptr;
}

void LabelState::Click() {
  // A copy: the handler may replace itself or close the window.
  auto handler = onClick;
  if (handler) handler();
}

void LabelState::AfterMove() {
  if (settings.autoSize) Fit();
}

void LabelState::Fit() {
  label->setWordWrap(!settings.autoSize);
  if (settings.autoSize) label->adjustSize();
}

void LabelState::ApplyAccessibleName() {
  const QString shown = StripMnemonic(ToQString(settings.caption));
  const QString name = shown.isEmpty() ? accessibleName : shown;
  const bool wasSilent = silent;
  silent = name.isEmpty() && !onClick;
  label->setAccessibleName(name);
  if (liveStatus && !name.isEmpty()) AnnounceStatus(label, name);
  if (silent != wasSilent) {
    QAccessible::State changed;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(label, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void LabelState::ApplyCaption() {
  const QString caption = ToQString(settings.caption);
  // Named first: a label without a name tells screen readers of its new text itself, and
  // each message would be heard twice.
  ApplyAccessibleName();
  label->setText(MnemonicHtml(caption));

  // Kept and re-keyed rather than replaced: the click that changes the caption may be
  // running from this very shortcut.
  if (!accessKey) {
    accessKey = new QShortcut(label);
    accessKey->setContext(Qt::WindowShortcut);
    QObject::connect(accessKey, &QShortcut::activated, label, [this] { AccessKeyPressed(); });
  }
  accessKey->setKey(MnemonicKey(caption));
  if (window) EnableAccessKeys(*window);

  // Nothing to show and nothing to do: an empty label laid over another (Form2's Label10 over
  // the right half of Label9) must not swallow the clicks meant for the one beneath.
  label->setAttribute(Qt::WA_TransparentForMouseEvents, !onClick && settings.caption.empty());
  Fit();
}

void LabelState::AccessKeyPressed() {
  if (onClick) {
    Click();
    return;
  }
  // A label cannot take the focus; its key hands it to the control that follows it in the
  // tab order, as the platform's own labels do.
  QWidget* client = window->client;
  for (QWidget* next = label->nextInFocusChain(); next && next != label;
       next = next->nextInFocusChain()) {
    if (!client->isAncestorOf(next)) continue;
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(client)) {
      next->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
}

void EnableAccessKeys(Window& window) {
  std::vector<LabelState*> labels;
  for (const auto& control : window.controls) {
    if (auto* label = dynamic_cast<LabelState*>(control.get())) labels.push_back(label);
  }
  // Two enabled shortcuts on one key make it ambiguous and run neither, so a label that only
  // moves the focus gives its key up to a clickable label that has the same one.
  const auto clickableClaims = [&](const QKeySequence& key) {
    return std::any_of(labels.begin(), labels.end(), [&](const LabelState* other) {
      return other->onClick && other->accessKey->key() == key;
    });
  };
  for (LabelState* label : labels) {
    const QKeySequence key = label->accessKey->key();
    label->accessKey->setEnabled(!key.isEmpty() && (label->onClick || !clickableClaims(key)));
  }
}

namespace {

Qt::Alignment ToQt(Alignment alignment) {
  switch (alignment) {
    case Alignment::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

}  // namespace win::qt

namespace win {

Label* AddLabel(Window* window, const LabelOptions& options) {
  auto state = std::make_unique<qt::LabelState>();
  state->settings = options;
  auto* label = new qt::LabelWidget(state.get(), window->client);
  state->label = label;
  state->widget = label;
  label->setTextFormat(Qt::RichText);
  label->setAlignment(qt::ToQt(options.alignment));
  label->setGeometry(qt::ToPixels(options.rect));
  if (options.backColor) qt::SetBackColor(label, *options.backColor);
  qt::ApplyFont(label, options.font);
  state->ApplyCaption();
  label->setVisible(options.visible);
  Label* handle = qt::AttachToWindow(window, std::move(state));
  qt::EnableAccessKeys(*window);
  return handle;
}

void SetCaption(Label* label, std::u16string_view caption) {
  qt::LabelState* state = qt::LabelOf(label);
  state->settings.caption = std::u16string(caption);
  state->ApplyCaption();
}

std::u16string Caption(const Label* label) { return qt::LabelOf(label)->settings.caption; }

void SetLabelFor(Label* label, Control* control) {
  qt::LabelOf(label)->label->setBuddy(qt::ControlStateOf(control)->widget);
}

void SetAutoSize(Label* label, bool autoSize) {
  qt::LabelState* state = qt::LabelOf(label);
  state->settings.autoSize = autoSize;
  state->Fit();
}

void SetAlignment(Label* label, Alignment alignment) {
  qt::LabelState* state = qt::LabelOf(label);
  state->settings.alignment = alignment;
  state->label->setAlignment(qt::ToQt(alignment));
}

void OnClick(Label* label, std::function<void()> handler) {
  qt::LabelState* state = qt::LabelOf(label);
  state->onClick = std::move(handler);
  state->ApplyCaption();
}

void SetLiveStatus(Label* label) { qt::LabelOf(label)->liveStatus = true; }

}  // namespace win
