#pragma once
// A UI Automation text range over a text view: two offsets into the engine's text, kept within
// it however the text changes meanwhile.

#include <cstddef>
#include <memory>

#include "text_view_uia.h"

namespace win::win32 {

// With one reference for the caller; the element is the range's enclosing one.
uia::ITextRangeProvider* NewTextRange(std::shared_ptr<UiaSubject> subject,
                                      IRawElementProviderSimple* element, std::size_t start,
                                      std::size_t end);

// A SAFEARRAY of VT_UNKNOWN holding the ranges (each handed over with its reference).
SAFEARRAY* RangeArray(std::initializer_list<uia::ITextRangeProvider*> ranges);

// The BSTR of a stretch of the text, read from the engine in pieces.
BSTR TextOf(const text::TextBuffer& buffer, std::size_t start, std::size_t end);

}  // namespace win::win32
