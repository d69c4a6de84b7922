#pragma once
// Captions with access keys: an "&" marks the next character, "&&" stands for one "&".

#include <QKeySequence>
#include <QString>

namespace win::qt {

// The caption as shown, without its markers: "&Quit" -> "Quit", "A && B" -> "A & B".
QString StripMnemonic(const QString& caption);

// The caption as rich text with the access key underlined and white space kept as it is.
QString MnemonicHtml(const QString& caption);

// Alt with the access key's character; empty when the caption has none.
QKeySequence MnemonicKey(const QString& caption);

}  // namespace win::qt
