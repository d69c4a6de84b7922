#pragma once
// What screen-reader support may ask of a text view and do with it: the narrow face through
// which the UI Automation provider and the MSAA object reach the view, so that neither depends
// on how the view is built. Every query reads only what it asks for from the engine.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/text_buffer.h"

namespace win::win32 {

class TextView;

struct TextViewAccess {
  ::HWND hwnd = nullptr;
  std::function<const text::TextBuffer&()> buffer;
  std::function<text::Range()> selection;
  std::function<std::size_t()> caret;
  std::function<bool()> readOnly;
  // The top left of the offset's place in the client area, in pixels, and a line's height.
  std::function<POINT(std::size_t)> pointOf;
  std::function<int()> lineHeight;
  std::function<std::size_t(POINT)> offsetAt;  // the caret stop nearest a client-area point
  std::function<std::size_t()> firstVisibleLine;
  std::function<void(std::size_t line)> scrollToLine;
  std::function<void(std::size_t anchor, std::size_t caret)> select;
  // Replaces the whole text as one step the user can undo; false, with nothing changed, while
  // long work runs.
  std::function<bool(std::u16string_view)> replaceAll;
  std::function<std::u16string()> name;
};

// The view's face, named as the owner decides (the box's accessible name, or its label's).
TextViewAccess AccessTo(TextView& view, std::function<std::u16string()> name);

// The name screen readers give a control without one of its own: the text of the label just
// above it in z-order, without its access-key marker.
std::u16string NameFromLabelAbove(::HWND control);

}  // namespace win::win32
