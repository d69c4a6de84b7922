#include "document_text.h"

#include <QTextDocument>
#include <utility>

namespace win::qt {

namespace {

constexpr char16_t StandIn = u'\uFFFD';

bool DocumentBreaksOn(char16_t c) {
  return c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

// Swaps the code units the document would break on for stand-ins; `swapped` gets each one's
// index and original.
QString Encode(const QString& text, std::vector<std::pair<int, char16_t>>& swapped) {
  QString encoded = text;
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char16_t c = encoded[i].unicode();
    if (!DocumentBreaksOn(c)) continue;
    swapped.emplace_back(static_cast<int>(i), c);
    encoded[i] = QChar(StandIn);
  }
  return encoded;
}

// The document's own block separators read back as the line breaks they were set as.
QString WithLineBreaks(QString raw) {
  raw.replace(QChar::ParagraphSeparator, u'\n');
  return raw;
}

}  // namespace

void DocumentText::Keep(int at, const std::vector<std::pair<int, char16_t>>& swapped) {
  kept_.reserve(kept_.size() + swapped.size());
  for (const auto& [index, original] : swapped) {
    QTextCursor cursor(edit_->document());
    cursor.setPosition(at + index);
    cursor.setPosition(at + index + 1, QTextCursor::KeepAnchor);
    kept_.push_back({cursor, original});
  }
}

void DocumentText::Set(const QString& text) {
  std::vector<std::pair<int, char16_t>> swapped;
  const QString encoded = Encode(text, swapped);
  kept_.clear();
  edit_->setPlainText(encoded);
  Keep(0, swapped);
}

void DocumentText::ReplaceSelection(const QString& text) {
  std::vector<std::pair<int, char16_t>> swapped;
  const QString encoded = Encode(text, swapped);
  QTextCursor cursor = edit_->textCursor();
  cursor.removeSelectedText();
  const int at = cursor.position();
  cursor.insertText(encoded);
  edit_->setTextCursor(cursor);
  Keep(at, swapped);
}

void DocumentText::Restore(QString& text, int from) const {
  std::erase_if(kept_, [this](const Kept& entry) {
    return !entry.cursor.hasSelection() ||
           edit_->document()->characterAt(entry.cursor.selectionStart()) != QChar(StandIn);
  });
  for (Kept& entry : kept_) {
    // Typing just after a stand-in widens its cursor; it is narrowed back to its character.
    const int start = entry.cursor.selectionStart();
    if (entry.cursor.selectionEnd() != start + 1) {
      entry.cursor.setPosition(start);
      entry.cursor.setPosition(start + 1, QTextCursor::KeepAnchor);
    }
    const qsizetype index = start - from;
    if (index >= 0 && index < text.size()) text[index] = QChar(entry.original);
  }
}

QString DocumentText::Get() const {
  QString text = WithLineBreaks(edit_->document()->toRawText());
  if (!kept_.empty()) Restore(text, 0);
  return text;
}

QString DocumentText::Selected() const {
  const QTextCursor cursor = edit_->textCursor();
  QString text = WithLineBreaks(cursor.selectedText());
  if (!kept_.empty()) Restore(text, cursor.selectionStart());
  return text;
}

}  // namespace win::qt
