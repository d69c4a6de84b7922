#include "text_box.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "fonts.h"
#include "locked_line.h"
#include "twips.h"

namespace win::qt {

TextBoxState* TextBoxOf(TextBox* box) { return static_cast<TextBoxState*>(box); }
const TextBoxState* TextBoxOf(const TextBox* box) { return static_cast<const TextBoxState*>(box); }

namespace {

QPlainTextEdit* MakeMultiLine(const TextBoxOptions& options, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  const bool horizontal =
      options.scrollBars == ScrollBars::Horizontal || options.scrollBars == ScrollBars::Both;
  const bool vertical =
      options.scrollBars == ScrollBars::Vertical || options.scrollBars == ScrollBars::Both;
  // A horizontal bar means lines run on; without one they wrap at the box's edge.
  edit->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (options.locked) {
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  return edit;
}

// What the toolkit's text document takes for each code unit it is handed: the caller's copy
// as a QString, the document's own text, its blocks and their layout. Setting 32 Mi units in
// lines of 64 raised the resident peak by 8.2 bytes a unit; the rest is room for the text's
// buffers growing by copy.
constexpr std::size_t kBoxBytesPerUnit = 10;
// Below this the probe would cost more than it could ever save.
constexpr std::size_t kProbedUnits = std::size_t{1} << 20;

// The toolkit does not survive running out of memory half way through taking a text: the
// document is left broken and the old text is gone. So the memory is asked for first, in one
// piece that is given back at once, and std::bad_alloc is thrown before the box is touched.
void MakeRoomFor(std::size_t units) {
  if (units < kProbedUnits) return;
  if (units > std::numeric_limits<std::size_t>::max() / kBoxBytesPerUnit) throw std::bad_alloc();
  void* probe = std::malloc(units * kBoxBytesPerUnit);
  if (probe == nullptr) throw std::bad_alloc();
  std::free(probe);
}

QLineEdit* MakeSingleLine(const TextBoxOptions& options, QWidget* parent) {
  QLineEdit* edit = options.locked ? new LockedLineEdit(parent) : new QLineEdit(parent);
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

}  // namespace

}  // namespace win::qt

namespace win {

TextBox* AddTextBox(Window* window, const TextBoxOptions& options) {
  auto state = std::make_unique<qt::TextBoxState>();
  state->settings = options;
  if (options.multiLine) {
    state->lines = qt::MakeMultiLine(options, window->client);
    state->document = std::make_unique<qt::DocumentText>(state->lines);
    state->widget = state->lines;
  } else {
    state->line = qt::MakeSingleLine(options, window->client);
    state->widget = state->line;
  }
  state->widget->setGeometry(qt::ToPixels(options.rect));
  qt::ApplyFont(state->widget, options.font);
  TextBox* box = qt::AttachToWindow(window, std::move(state));
  SetText(box, options.text);
  SetVisible(box, options.visible);
  return box;
}

void SetText(TextBox* box, std::u16string_view text) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  qt::MakeRoomFor(text.size());
  const QString qtext = qt::ToQString(text);
  if (state->line) {
    state->line->setText(qtext);
    // At the start, as the platform leaves it: a text longer than the box shows its beginning.
    state->line->setCursorPosition(0);
  } else {
    state->document->Set(qtext);
  }
}

std::u16string Text(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->line) return state->line->text().toStdU16String();
  return state->document->Get().toStdU16String();
}

std::u16string SelectedText(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->line) return state->line->selectedText().toStdU16String();
  return state->document->Selected().toStdU16String();
}

void ReplaceSelection(TextBox* box, std::u16string_view text) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  qt::MakeRoomFor(text.size());
  const QString qtext = qt::ToQString(text);
  if (state->line) {
    // Read-only stops the user only; insert works on a locked box as well.
    state->line->insert(qtext);
    return;
  }
  state->document->ReplaceSelection(qtext);
}

TextRange Selection(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->line) {
    if (!state->line->hasSelectedText()) {
      return {static_cast<std::size_t>(state->line->cursorPosition()), 0};
    }
    return {static_cast<std::size_t>(state->line->selectionStart()),
            static_cast<std::size_t>(state->line->selectionLength())};
  }
  const QTextCursor cursor = state->lines->textCursor();
  return {static_cast<std::size_t>(cursor.selectionStart()),
          static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart())};
}

void SetSelection(TextBox* box, TextRange range) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->line) {
    const auto size = static_cast<std::size_t>(state->line->text().size());
    const std::size_t start = std::min(range.start, size);
    const std::size_t length = std::min(range.length, size - start);
    if (length == 0) {
      state->line->setCursorPosition(static_cast<int>(start));
    } else {
      state->line->setSelection(static_cast<int>(start), static_cast<int>(length));
    }
    return;
  }
  QTextCursor cursor = state->lines->textCursor();
  // The document's last position is after its final block; positions count code units, with
  // one for each line break.
  cursor.movePosition(QTextCursor::End);
  const auto size = static_cast<std::size_t>(cursor.position());
  const std::size_t start = std::min(range.start, size);
  const std::size_t end = start + std::min(range.length, size - start);
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  state->lines->setTextCursor(cursor);
}

bool IsLocked(const TextBox* box) { return qt::TextBoxOf(box)->settings.locked; }

void SetText(TextBox* box, text::TextBuffer&& text) { SetText(box, text.Text()); }

std::size_t TextLength(const TextBox* box) { return Text(box).size(); }

bool ReadText(const TextBox* box, const text::ChunkVisitor& visitor) {
  const std::u16string whole = Text(box);
  return visitor(whole);
}

void SetClipboardCommands(TextBox* box, ClipboardCommands commands) {
  qt::TextBoxOf(box)->clipboardCommands = std::move(commands);
}

}  // namespace win
