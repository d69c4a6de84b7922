#pragma once
// Exact text in a QTextDocument. The document turns "\r", "\r\n", U+2029, U+FDD0 and U+FDD1
// into paragraph breaks of its own, so each of them is held as a stand-in character whose
// original code unit is remembered by a cursor over it; only "\n" becomes a real break. Every
// code unit thus keeps exactly one position, and offsets match the text read back.

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <vector>

namespace win::qt {

class DocumentText {
 public:
  explicit DocumentText(QPlainTextEdit* edit) : edit_(edit) {}

  void Set(const QString& text);
  QString Get() const;
  QString Selected() const;
  // Replaces the selection, or inserts at the caret; the caret ends after the new text.
  void ReplaceSelection(const QString& text);

 private:
  struct Kept {
    QTextCursor cursor;  // selects the stand-in and moves with the user's edits
    char16_t original;
  };

  // Remembers the originals of the stand-ins now in the document from position `at` on.
  void Keep(int at, const std::vector<std::pair<int, char16_t>>& swapped);
  // Puts the originals back into text, which holds the document from position `from` on.
  void Restore(QString& text, int from) const;

  QPlainTextEdit* edit_;
  // Mutable: reading drops entries whose stand-in the user has deleted.
  mutable std::vector<Kept> kept_;
};

}  // namespace win::qt
