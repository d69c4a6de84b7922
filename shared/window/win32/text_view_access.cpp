/*
 * Builds the narrow face through which screen-reader code reaches a view. Each function is a
 * lambda over a pointer to the view, so it reads the view's live state when called and is only
 * good while the view lives. The file also finds a fallback accessible name in a Static label that
 * sits just before the control in z-order.
 */
#include "text_view_access.h"

#include "mnemonic.h"
#include "text_view.h"
#include "window_text.h"

namespace win::win32 {

TextViewAccess AccessTo(TextView& view, std::function<std::u16string()> name) {
  TextViewAccess access;
  access.hwnd = view.Handle();
  TextView* v = &view;
  access.buffer = [v]() -> const text::TextBuffer& { return v->Buffer(); };
  access.selection = [v] { return v->Selection(); };
  access.caret = [v] { return v->Caret(); };
  access.readOnly = [v] { return v->IsReadOnly(); };
  access.pointOf = [v](std::size_t offset) { return v->PointOf(offset); };
  access.lineHeight = [v] { return v->LineHeight(); };
  access.offsetAt = [v](POINT point) { return v->OffsetAt(point); };
  access.firstVisibleLine = [v] { return v->FirstVisibleLine(); };
  access.scrollToLine = [v](std::size_t line) { v->ScrollToLine(line); };
  access.select = [v](std::size_t anchor, std::size_t caret) { v->Select(anchor, caret); };
  // Checks for long work before anything else, so a refusal leaves the selection and text
  // untouched. It then selects everything without scrolling and replaces it as one command edit.
  access.replaceAll = [v](std::u16string_view text) {
    if (v->RefusesEditWhileWorking()) return false;
    v->Select(0, v->Buffer().Length(), TextView::Scroll::Stay);
    v->ReplaceSelection(text, text::EditKind::Command);
    return true;
  };
  access.name = std::move(name);
  return access;
}

std::u16string NameFromLabelAbove(::HWND control) {
  ::HWND above = ::GetWindow(control, GW_HWNDPREV);
  wchar_t className[16] = {};
  // Empty when nothing precedes the control or the preceding window's class is not Static,
  // compared without regard to case.
  if (!above || !::GetClassNameW(above, className, 16) || ::lstrcmpiW(className, L"Static") != 0)
    return {};
  return ShownCaption(WindowText(above));
}

}  // namespace win::win32
