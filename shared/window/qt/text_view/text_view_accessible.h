#pragma once
// Lets screen readers read a TextView's text, caret and selection and edit it, through Qt's
// accessible text interfaces, and tells them of every caret move and every change of the text.

#include <cstddef>
#include <optional>

#include "text/text_buffer.h"

namespace win::qt::text_view {

class TextView;

// Registers the view's accessible interface with Qt; once per process, later calls do nothing.
void RegisterTextViewAccessibility();

// After anything that may have moved the caret or changed the selection: a caret move is told
// when the caret moved, a selection change only when the selection did change.
void NotifyCaretMoved(TextView* view);

// Taken just before the view's text changes (an edit, an undo, a new document), so that screen
// readers can be told exactly what went and what came. Costs nothing while none listens.
class TextChangeNote {
 public:
  explicit TextChangeNote(const text::TextBuffer& buffer);
  // The text now holds `inserted` units at `at` where `removed` units stood.
  void Announce(TextView* view, std::size_t at, std::size_t removed, std::size_t inserted) const;
  // The same for the last undo or redo.
  void AnnounceStep(TextView* view) const;

 private:
  std::optional<text::TextSnapshot> before_;
};

}  // namespace win::qt::text_view
