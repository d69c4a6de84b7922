#include "document_text.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>
#include <vector>

namespace win::qt {

namespace {

constexpr char16_t StandIn = u'\uFFFD';
constexpr int OriginalProperty = QTextFormat::UserProperty + 1;

bool DocumentBreaksOn(char16_t c) {
  return c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

QTextCharFormat KeptFormat(char16_t original) {
  QTextCharFormat format;
  format.setProperty(OriginalProperty, static_cast<int>(original));
  return format;
}

// The document's own block separators read back as the line breaks they were set as.
QString WithLineBreaks(QString raw) {
  raw.replace(QChar::ParagraphSeparator, u'\n');
  return raw;
}

// What the stand-in at position holds, or 0 for a stand-in the user typed or pasted.
char16_t OriginalAt(const QTextDocument* document, int position) {
  const QTextBlock block = document->findBlock(position);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (position < fragment.position() || position >= fragment.position() + fragment.length()) {
      continue;
    }
    const QVariant original = fragment.charFormat().property(OriginalProperty);
    return original.isValid() ? static_cast<char16_t>(original.toInt()) : 0;
  }
  return 0;
}

bool IsShiftEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & Qt::ShiftModifier) &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// Not a child of the edit: the text box's state owns it.
DocumentText::DocumentText(QPlainTextEdit* edit) : edit_(edit) {
  edit_->installEventFilter(this);
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] { DropInheritedFormat(); });
}

bool DocumentText::eventFilter(QObject* watched, QEvent* event) {
  // The toolkit makes Shift+Enter a line separator (U+2028) within the paragraph; in a plain
  // text it is the same line break as Enter.
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsShiftEnter(key)) {
      QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier,
                      key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
      QCoreApplication::sendEvent(edit_, &plain);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void DocumentText::DropInheritedFormat() {
  if (!mayHoldStandIns_) return;
  const QTextCursor cursor = edit_->textCursor();
  // With a selection, setting the format would apply it to the selected text.
  if (cursor.hasSelection()) return;
  if (cursor.charFormat().hasProperty(OriginalProperty)) {
    edit_->setCurrentCharFormat(QTextCharFormat());
  }
}

void DocumentText::Set(const QString& text) {
  QString encoded = text;
  std::vector<std::pair<int, char16_t>> swapped;
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char16_t c = encoded[i].unicode();
    if (!DocumentBreaksOn(c)) continue;
    swapped.emplace_back(static_cast<int>(i), c);
    encoded[i] = QChar(StandIn);
  }
  // The new text takes the caret's format, which may still be a stand-in's of the old text.
  QTextCursor caret = edit_->textCursor();
  caret.clearSelection();
  caret.setCharFormat(QTextCharFormat());
  edit_->setTextCursor(caret);
  edit_->setPlainText(encoded);
  mayHoldStandIns_ = !swapped.empty();
  if (swapped.empty()) return;
  QTextDocument* document = edit_->document();
  QTextCursor cursor(document);
  // Marking the stand-ins is part of setting the text, not an edit the user could undo.
  document->setUndoRedoEnabled(false);
  for (const auto& [index, original] : swapped) {
    cursor.setPosition(index);
    cursor.setPosition(index + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(KeptFormat(original));
  }
  document->setUndoRedoEnabled(true);
}

void DocumentText::ReplaceSelection(const QString& text) {
  QTextCursor cursor = edit_->textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QTextCharFormat plain;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!DocumentBreaksOn(c)) continue;
    if (i > runStart) cursor.insertText(text.mid(runStart, i - runStart), plain);
    cursor.insertText(QString(QChar(StandIn)), KeptFormat(c));
    mayHoldStandIns_ = true;
    runStart = i + 1;
  }
  if (runStart < text.size()) cursor.insertText(text.mid(runStart), plain);
  cursor.endEditBlock();
  edit_->setTextCursor(cursor);
}

void DocumentText::Restore(QString& text, int from) const {
  const QTextDocument* document = edit_->document();
  for (qsizetype i = text.indexOf(QChar(StandIn)); i >= 0;
       i = text.indexOf(QChar(StandIn), i + 1)) {
    if (const char16_t original = OriginalAt(document, from + static_cast<int>(i))) {
      text[i] = QChar(original);
    }
  }
}

QString DocumentText::Get() const {
  QString text = WithLineBreaks(edit_->document()->toRawText());
  if (mayHoldStandIns_) Restore(text, 0);
  return text;
}

QString DocumentText::Selected() const {
  const QTextCursor cursor = edit_->textCursor();
  QString text = WithLineBreaks(cursor.selectedText());
  if (mayHoldStandIns_) Restore(text, cursor.selectionStart());
  return text;
}

}  // namespace win::qt
