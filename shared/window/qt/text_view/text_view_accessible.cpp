#include "text_view_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <climits>

#include "text_view.h"

namespace win::qt::text_view {

namespace {

QString ToQ(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQ(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

class TextViewAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit TextViewAccessible(TextView* view)
      : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = View()->IsReadOnly();
    state.editable = !state.readOnly;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return ToQ(View()->Buffer().Text());
    return QAccessibleWidget::text(kind);
  }

  void selection(int index, int* start, int* end) const override {
    const text::Range range = View()->Selection();
    if (index != 0 || range.length == 0) {
      *start = *end = 0;
      return;
    }
    *start = Clamp(range.start);
    *end = Clamp(range.End());
  }
  int selectionCount() const override { return View()->Selection().length > 0 ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) View()->Select(View()->Caret(), View()->Caret());
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) View()->Select(Offset(start), Offset(end));
  }
  int cursorPosition() const override { return Clamp(View()->Caret()); }
  void setCursorPosition(int position) override {
    View()->Select(Offset(position), Offset(position));
  }
  QString text(int start, int end) const override {
    if (end <= start) return {};
    return ToQ(View()->Buffer().Text({Offset(start), Offset(end) - Offset(start)}));
  }
  int characterCount() const override { return Clamp(View()->Buffer().Length()); }
  QRect characterRect(int offset) const override {
    const QRectF local = View()->CharacterRect(Offset(offset));
    const QPoint topLeft = View()->viewport()->mapToGlobal(local.topLeft().toPoint());
    return {topLeft, local.size().toSize()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = View()->viewport()->mapFromGlobal(point);
    if (!View()->viewport()->rect().contains(local)) return -1;
    return Clamp(View()->OffsetAt(local));
  }
  void scrollToSubstring(int start, int end) override {
    View()->Select(Offset(start), Offset(end));
  }
  QString attributes(int offset, int* start, int* end) const override {
    // One style for the whole text: there is nothing to tell but its extent.
    if (offset < 0 || offset > characterCount()) {
      *start = *end = -1;
      return {};
    }
    *start = 0;
    *end = characterCount();
    return {};
  }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (View()->IsReadOnly() || end < start) return;
    View()->Select(Offset(start), Offset(end));
    View()->ReplaceSelection(FromQ(text), text::EditKind::Command);
  }

 private:
  TextView* View() const { return static_cast<TextView*>(widget()); }
  static int Clamp(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
  }
  std::size_t Offset(int value) const {
    return std::min(static_cast<std::size_t>(std::max(0, value)), View()->Buffer().Length());
  }
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<TextView*>(object)) return new TextViewAccessible(view);
  return nullptr;
}

}  // namespace

void RegisterTextViewAccessibility() {
  static const bool registered = [] {
    QAccessible::installFactory(MakeAccessible);
    return true;
  }();
  (void)registered;
}

}  // namespace win::qt::text_view
