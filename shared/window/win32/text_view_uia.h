#pragma once
// The UI Automation provider of a text view: one element (a document) with the Text pattern
// (ranges by character, word, line, paragraph and the whole text, the selection, the visible
// lines, the caret) and the Value pattern, read through the view's narrow face.

#include <windows.h>

#include <memory>

#include "text_view_access.h"
#include "uia_functions.h"
#include "uia_interfaces.h"

namespace win::win32 {

// Shared by the view's accessibility and every object handed out for it. Clients may hold an
// object after the view is gone: `alive` then turns false and every call answers that the
// element is no longer available.
struct UiaSubject {
  TextViewAccess access;
  UiaFunctions uia;
  bool alive = true;
};

// The view's element, with one reference for the caller.
IRawElementProviderSimple* NewTextViewProvider(std::shared_ptr<UiaSubject> subject);

// The Value pattern's value and the MSAA object's: the whole text up to this many code units.
// A reader that wants more of a large document reads it by ranges; a value that copied all of
// a 100 MB document on each ask would stall the window for seconds.
inline constexpr std::size_t kValueLimit = std::size_t{1} << 20;
std::u16string ValueText(const text::TextBuffer& buffer);

}  // namespace win::win32
