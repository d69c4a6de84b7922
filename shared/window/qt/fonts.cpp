#include "fonts.h"

#include <QApplication>
#include <QStringList>

namespace win::qt {

namespace {

constexpr double DefaultPoints = 8.25;
const char* const DefaultFamily = "MS Sans Serif";

// A substitute is tried only when the family itself is missing, so there is no need to ask
// first: asking has the font database built and each name matched before the first window.
void Substitute(const QString& family, const QStringList& standIns) {
  QFont::insertSubstitutions(family, standIns);
}

}  // namespace

void PrepareFonts() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  // Liberation Sans has Arial's metrics; the old dialog sans-serif families are closest to it.
  const QStringList sans{"Liberation Sans", "Arimo", "DejaVu Sans"};
  Substitute("Arial", sans);
  Substitute("MS Sans Serif", sans);
  Substitute("Microsoft Sans Serif", sans);
  Substitute("MS Shell Dlg", sans);
  Substitute("MS Shell Dlg 2", sans);
}

QFont DefaultWindowFont() {
  QFont font(DefaultFamily);
  font.setPointSizeF(DefaultPoints);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont MultiLineTextFont() { return QApplication::font("QPlainTextEdit"); }

QList<QFont> FirstWindowFonts() {
  const QFont window = DefaultWindowFont();
  // A widget's font takes what its own font leaves unset (the style hint) from the window's.
  // The text box's comes last: only some windows have one, and a lookup holds the font
  // database while it runs.
  return {window, QFont(), MultiLineTextFont().resolve(window)};
}

void ApplyFont(QWidget* widget, const Font& font) {
  if (font == Font{}) return;
  QFont qfont = widget->font();
  if (!font.family.empty()) {
    qfont.setFamily(QString::fromStdString(font.family));
    qfont.setStyleHint(QFont::SansSerif);
  }
  if (font.points > 0) qfont.setPointSizeF(font.points);
  qfont.setBold(font.bold);
  widget->setFont(qfont);
}

}  // namespace win::qt
