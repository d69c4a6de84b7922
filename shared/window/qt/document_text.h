#pragma once
// Exact text in a QTextDocument. The document turns "\r", "\r\n", U+2029, U+FDD0 and U+FDD1
// into paragraph breaks of its own, so each of them is held as a stand-in character whose
// character format remembers the original code unit; only "\n" becomes a real break. Every
// code unit thus keeps exactly one position, and offsets match the text read back. The format
// travels with the character through the document's own undo and redo, so a stand-in that is
// deleted and brought back is still known.

#include <QObject>
#include <QPlainTextEdit>
#include <QString>

namespace win::qt {

class DocumentText : public QObject {
 public:
  explicit DocumentText(QPlainTextEdit* edit);

  void Set(const QString& text);
  QString Get() const;
  QString Selected() const;
  // Replaces the selection, or inserts at the caret; the caret ends after the new text.
  void ReplaceSelection(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Puts the originals back into text, which holds the document from position `from` on.
  void Restore(QString& text, int from) const;
  // Text typed next to a stand-in must not take over its format.
  void DropInheritedFormat();

  QPlainTextEdit* edit_;
  // Whether a stand-in may be in the document, so that plain text is read back without a
  // search for them.
  bool mayHoldStandIns_ = false;
};

}  // namespace win::qt
