/*
 * Turns captions with "&" access-key markers into the plain shown text, into rich text with the
 * key underlined, or into the key sequence.
 */
#include "mnemonic.h"

namespace win::qt {

namespace {

QString Escape(QChar c) { return QString(c).toHtmlEscaped(); }

}  // namespace

QString StripMnemonic(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // A lone "&" at the very end is dropped. For "&&", the second "&" is kept as a literal
      // character.
      if (++i >= caption.size()) break;
    }
    shown += caption[i];
  }
  return shown;
}

QString MnemonicHtml(const QString& caption) {
  QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
  bool underlined = false;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (++i >= caption.size()) break;
      // Only the first marker names the access key, as the platform does.
      if (caption[i] != u'&' && !underlined) {
        underlined = true;
        html += QStringLiteral("<u>") + Escape(caption[i]) + QStringLiteral("</u>");
        continue;
      }
    }
    // Newlines become <br>; the pre-wrap span keeps runs of spaces.
    if (caption[i] == u'\n') {
      html += QStringLiteral("<br>");
    } else {
      html += Escape(caption[i]);
    }
  }
  html += QStringLiteral("</span>");
  return html;
}

QKeySequence MnemonicKey(const QString& caption) { return QKeySequence::mnemonic(caption); }

}  // namespace win::qt
