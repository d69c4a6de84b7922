/*
 * Gives the primary selection a text source that reads the view while its owner lives, or an empty
 * part once the owner is gone; Freeze swaps that source for the part read at that moment.
 */
#include "primary_selection.h"

#include <utility>

namespace win::qt::text_view {

PrimarySelection::PrimarySelection(QObject* owner, Reader read)
    : ClipboardText([this] { return owner_ ? read_() : TextPart{}; }),
      owner_(owner),
      read_(std::move(read)) {}

void PrimarySelection::Freeze() {
  SetSource([part = owner_ ? read_() : TextPart{}] { return part; });
  read_ = nullptr;
  frozen_ = true;
}

}  // namespace win::qt::text_view
