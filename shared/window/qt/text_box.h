#pragma once
// Text boxes: one line (QLineEdit); many lines that run on past the box's edge (our own text
// view over the text engine, which holds every code unit exactly and takes a document by move);
// or many lines that wrap at the box's edge (the toolkit's QPlainTextEdit). No program has a
// wrapping box, so it keeps the toolkit's document: its line breaks read back as "\n", whatever
// break (CR LF, CR, U+2029) they were set as.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QWidget>
#include <optional>

#include "clipboard_menu.h"
#include "control_state.h"
#include "text_view/text_view.h"

namespace win::qt {

struct TextBoxState final : TextBox, ControlState {
  TextBoxOptions settings;                 // the text is read from the widget when needed
  QLineEdit* line = nullptr;               // single-line boxes
  text_view::TextView* view = nullptr;     // multi-line boxes whose lines run on
  QPlainTextEdit* wrapping = nullptr;      // multi-line boxes whose lines wrap
  ClipboardMenu* clipboardMenu = nullptr;  // the toolkit's boxes, once given commands
};

TextBoxState* TextBoxOf(TextBox* box);
const TextBoxState* TextBoxOf(const TextBox* box);

// Where a balloon tip over a text box points: the bottom of the caret, within the box, in the
// box widget's own coordinates. Nothing for a widget that is not a text box.
std::optional<QPoint> CaretAnchor(QWidget* widget);

}  // namespace win::qt
