#include "text_box.h"

#include <QRect>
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

Qt::ScrollBarPolicy Policy(bool shown) {
  return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

bool HasHorizontalBar(const TextBoxOptions& options) {
  return options.scrollBars == ScrollBars::Horizontal || options.scrollBars == ScrollBars::Both;
}

bool HasVerticalBar(const TextBoxOptions& options) {
  return options.scrollBars == ScrollBars::Vertical || options.scrollBars == ScrollBars::Both;
}

text_view::TextView* MakeView(const TextBoxOptions& options, QWidget* parent) {
  auto* view = new text_view::TextView(parent);
  view->setFont(MultiLineTextFont());
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Policy(HasVerticalBar(options)));
  view->SetReadOnly(options.locked);
  return view;
}

QPlainTextEdit* MakeWrapping(const TextBoxOptions& options, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Policy(HasVerticalBar(options)));
  if (options.locked) {
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  return edit;
}

// What the toolkit's boxes take for each code unit they are handed: the caller's copy as a
// QString, the document's own text, its blocks and their layout. Setting 32 Mi units in lines
// of 64 raised the resident peak by 8.2 bytes a unit; the rest is room for the text's buffers
// growing by copy.
constexpr std::size_t kBoxBytesPerUnit = 10;
// Below this the probe would cost more than it could ever save.
constexpr std::size_t kProbedUnits = std::size_t{1} << 20;

// The toolkit does not survive running out of memory half way through taking a text: the
// document is left broken and the old text is gone. So the memory is asked for first, in one
// piece that is given back at once, and std::bad_alloc is thrown before the box is touched.
// The text view needs no probe: the engine builds the new text beside the old one.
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

// The toolkit's document makes a block break of every CR, LF and U+2029 it is given, so a CR LF
// would read back as two breaks: it goes in as one.
QString ForWrapping(std::u16string_view text) {
  QString qtext = ToQString(text);
  qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return qtext;
}

// Block breaks read back as U+2029.
QString WrappingText(const QPlainTextEdit* edit) {
  QString text = edit->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

std::u16string FromQString(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::optional<QPoint> CaretAnchor(QWidget* widget) {
  QRect caret;
  if (qobject_cast<QLineEdit*>(widget) || dynamic_cast<text_view::TextView*>(widget)) {
    caret = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    // The toolkit's box answers in its viewport's coordinates.
    caret = edit->cursorRect().translated(edit->viewport()->pos());
  } else {
    return std::nullopt;
  }
  QPoint point(caret.center().x(), caret.bottom());
  point.setX(std::clamp(point.x(), 0, widget->width() - 1));
  point.setY(std::clamp(point.y(), 0, widget->height() - 1));
  return point;
}

}  // namespace win::qt

namespace win {

TextBox* AddTextBox(Window* window, const TextBoxOptions& options) {
  auto state = std::make_unique<qt::TextBoxState>();
  state->settings = options;
  if (!options.multiLine) {
    state->line = qt::MakeSingleLine(options, window->client);
    state->widget = state->line;
  } else if (qt::HasHorizontalBar(options)) {
    state->view = qt::MakeView(options, window->client);
    state->widget = state->view;
  } else {
    state->wrapping = qt::MakeWrapping(options, window->client);
    state->widget = state->wrapping;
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
  if (state->view) {
    state->view->Load(text::TextBuffer(text));
    return;
  }
  qt::MakeRoomFor(text.size());
  if (state->line) {
    state->line->setText(qt::ToQString(text));
    // At the start, as the platform leaves it: a text longer than the box shows its beginning.
    state->line->setCursorPosition(0);
  } else {
    state->wrapping->setPlainText(qt::ForWrapping(text));
  }
}

std::u16string Text(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) return state->view->Buffer().Text();
  if (state->line) return qt::FromQString(state->line->text());
  return qt::FromQString(qt::WrappingText(state->wrapping));
}

std::u16string SelectedText(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) return state->view->SelectedText();
  if (state->line) return qt::FromQString(state->line->selectedText());
  QString selected = state->wrapping->textCursor().selectedText();
  selected.replace(QChar::ParagraphSeparator, u'\n');
  return qt::FromQString(selected);
}

void ReplaceSelection(TextBox* box, std::u16string_view text) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  // Read-only stops the user only: code may change a locked box as well.
  if (state->view) {
    state->view->ReplaceSelection(text, text::EditKind::Command);
    return;
  }
  qt::MakeRoomFor(text.size());
  if (state->line) {
    state->line->insert(qt::ToQString(text));
    return;
  }
  QTextCursor cursor = state->wrapping->textCursor();
  cursor.insertText(qt::ForWrapping(text));
  state->wrapping->setTextCursor(cursor);
}

TextRange Selection(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) {
    const text::Range range = state->view->Selection();
    return {range.start, range.length};
  }
  if (state->line) {
    if (!state->line->hasSelectedText()) {
      return {static_cast<std::size_t>(state->line->cursorPosition()), 0};
    }
    return {static_cast<std::size_t>(state->line->selectionStart()),
            static_cast<std::size_t>(state->line->selectionLength())};
  }
  const QTextCursor cursor = state->wrapping->textCursor();
  return {static_cast<std::size_t>(cursor.selectionStart()),
          static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart())};
}

void SetSelection(TextBox* box, TextRange range) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) {
    const std::size_t size = state->view->Buffer().Length();
    const std::size_t start = std::min(range.start, size);
    state->view->Select(start, start + std::min(range.length, size - start));
    return;
  }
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
  QTextCursor cursor = state->wrapping->textCursor();
  // The document's last position is after its final block; positions count code units, with
  // one for each line break.
  cursor.movePosition(QTextCursor::End);
  const auto size = static_cast<std::size_t>(cursor.position());
  const std::size_t start = std::min(range.start, size);
  const std::size_t end = start + std::min(range.length, size - start);
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  state->wrapping->setTextCursor(cursor);
}

bool IsLocked(const TextBox* box) { return qt::TextBoxOf(box)->settings.locked; }

void SetText(TextBox* box, text::TextBuffer&& text) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) {
    state->view->Load(std::move(text));
    return;
  }
  SetText(box, text.Text());
}

text::TextSnapshot SnapshotText(const TextBox* box) {
  const qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) return state->view->Buffer().Snapshot();
  // The toolkit's own boxes can only hand over a copy; they hold short texts.
  return text::TextBuffer(Text(box)).Snapshot();
}

void SetClipboardCommands(TextBox* box, ClipboardCommands commands) {
  qt::TextBoxState* state = qt::TextBoxOf(box);
  if (state->view) {
    qt::text_view::TextViewHandlers handlers;
    handlers.cut = std::move(commands.cut);
    handlers.copy = std::move(commands.copy);
    handlers.paste = std::move(commands.paste);
    state->view->SetHandlers(std::move(handlers));
    return;
  }
  if (!state->clipboardMenu) state->clipboardMenu = new qt::ClipboardMenu(state->widget);
  state->clipboardMenu->SetCommands(std::move(commands));
}

}  // namespace win
