#include "label.h"

#include <QMouseEvent>
#include <QPalette>

#include "fonts.h"
#include "mnemonic.h"
#include "twips.h"

namespace win::qt {

class LabelWidget final : public QLabel {
 public:
  LabelWidget(LabelState* state, QWidget* parent) : QLabel(parent), state_(state) {}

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
  label->setAccessibleName(shown.isEmpty() ? accessibleName : shown);
}

void LabelState::ApplyCaption() {
  const QString caption = ToQString(settings.caption);
  label->setText(MnemonicHtml(caption));
  ApplyAccessibleName();

  // Kept and re-keyed rather than replaced: the click that changes the caption may be
  // running from this very shortcut.
  const QKeySequence key = MnemonicKey(caption);
  if (!accessKey) {
    accessKey = new QShortcut(label);
    accessKey->setContext(Qt::WindowShortcut);
    QObject::connect(accessKey, &QShortcut::activated, label, [this] { Click(); });
  }
  accessKey->setKey(key);
  accessKey->setEnabled(onClick && !key.isEmpty());
  Fit();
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

Label* AddLabel(Window* window, std::u16string_view caption, const TwipsRect& rect,
                std::optional<Color> backColor, const Font& font) {
  LabelSpec desc;
  desc.caption = caption;
  desc.rect = rect;
  desc.backColor = backColor;
  desc.font = font;
  return AddLabel(window, desc);
}

Label* AddLabel(Window* window, const LabelSpec& desc) {
  auto state = std::make_unique<qt::LabelState>();
  state->settings = desc;
  auto* label = new qt::LabelWidget(state.get(), window->client);
  state->label = label;
  state->widget = label;
  label->setTextFormat(Qt::RichText);
  label->setAlignment(qt::ToQt(desc.alignment));
  label->setGeometry(qt::ToPixels(desc.rect));
  if (desc.backColor) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window,
                     QColor(desc.backColor->red, desc.backColor->green, desc.backColor->blue));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
  }
  qt::ApplyFont(label, desc.font);
  state->ApplyCaption();
  label->setVisible(desc.visible);
  return qt::Adopt(window, std::move(state));
}

void SetCaption(Label* label, std::u16string_view caption) {
  qt::LabelState* state = qt::LabelOf(label);
  state->settings.caption = std::u16string(caption);
  state->ApplyCaption();
}

std::u16string Caption(const Label* label) { return qt::LabelOf(label)->settings.caption; }

void SetLabelFor(Label* label, Control* control) {
  qt::LabelOf(label)->label->setBuddy(qt::StateOf(control)->widget);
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

}  // namespace win
