#pragma once
// The X11 primary selection offered by a text view: its text is read from the view only when
// someone asks for it, so selecting most of a large document costs no copy. Before the view's
// selection goes away (collapsed, replaced, edited), the view freezes what it offered: a
// snapshot of the text, which costs no copy either.

#include <QObject>
#include <QPointer>

#include "../clipboard_text.h"

namespace win::qt::text_view {

class PrimarySelection : public ClipboardText {
 public:
  // The view's selection as it is now.
  using Reader = std::function<TextPart()>;
  // `owner` guards the reader: once it is gone the selection reads as empty.
  PrimarySelection(QObject* owner, Reader read);

  // From now on the selection holds the text selected now and no longer reads the view.
  void Freeze();
  bool Frozen() const { return frozen_; }

 private:
  QPointer<QObject> owner_;
  Reader read_;
  bool frozen_ = false;
};

}  // namespace win::qt::text_view
