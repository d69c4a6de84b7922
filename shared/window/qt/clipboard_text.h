#pragma once
// Text this program offers through the clipboard or the X primary selection: a part of a
// snapshot of the text engine, turned into what the asker wants only when it asks. Another
// program's request arrives through the toolkit's event handling, where a failed allocation
// cannot be caught on its way out, and the toolkit would convert a whole string there: so the
// bytes it sends (UTF-8, in increments for a large text) are made here, in one array of their
// exact size, and a request that does not fit in memory is answered with nothing instead of
// ending the program.

#include <QMetaType>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <string>

#include "text/text_range.h"
#include "text/text_snapshot.h"

namespace win::qt {

struct TextPart {
  text::TextSnapshot snapshot;
  text::Range range;
};

// The part as the toolkit asks for it: a QString (this program's own paste) holds its code units
// exactly; bytes (another program's request) are UTF-8, with U+FFFD for a lone surrogate.
// A null QVariant when it does not fit in memory.
QVariant RenderText(const TextPart& part, QMetaType type);

class ClipboardText : public QMimeData {
 public:
  using Source = std::function<TextPart()>;
  explicit ClipboardText(Source source);

  // The text exactly, for this program's own paste; throws std::bad_alloc when it does not fit.
  std::u16string Text() const;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;
  // From now on the text is what source gives.
  void SetSource(Source source) { source_ = std::move(source); }

 private:
  Source source_;
};

// A text held by nothing else (what a command put on the clipboard), as a part to offer.
TextPart PartOfText(std::u16string_view text);

}  // namespace win::qt
