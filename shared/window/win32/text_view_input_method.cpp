// The text view's side of the input method (IME): the composition shown inline at the caret
// with its clauses, the input method's own windows placed there.
#include "text_view.h"

#include <imm.h>

#include <string>
#include <vector>

#include "text_view_units.h"

namespace win::win32 {

using text_view_units::kCaretWidth;

namespace {

// The input method's context of a window, released when done.
class InputContext {
 public:
  explicit InputContext(::HWND hwnd) : hwnd_(hwnd), context_(::ImmGetContext(hwnd)) {}
  ~InputContext() {
    if (context_) ::ImmReleaseContext(hwnd_, context_);
  }
  InputContext(const InputContext&) = delete;
  InputContext& operator=(const InputContext&) = delete;
  HIMC Get() const { return context_; }

  // GCS_COMPSTR, GCS_RESULTSTR and the like as text; GCS_COMPATTR as bytes.
  std::u16string Text(DWORD which) const {
    const LONG bytes = ::ImmGetCompositionStringW(context_, which, nullptr, 0);
    if (bytes <= 0) return {};
    std::u16string text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), u'\0');
    ::ImmGetCompositionStringW(context_, which, text.data(), static_cast<DWORD>(bytes));
    return text;
  }
  std::vector<BYTE> Bytes(DWORD which) const {
    const LONG bytes = ::ImmGetCompositionStringW(context_, which, nullptr, 0);
    if (bytes <= 0) return {};
    std::vector<BYTE> data(static_cast<std::size_t>(bytes));
    ::ImmGetCompositionStringW(context_, which, data.data(), static_cast<DWORD>(bytes));
    return data;
  }

 private:
  ::HWND hwnd_;
  HIMC context_;
};

}  // namespace

// The composition shows inside the line at the caret, with its clauses, instead of in the
// input method's own window; the candidate list opens at the caret.

bool TextView::OnComposition(LPARAM changed) {
  InputContext context(hwnd_);
  if (!context.Get()) return false;
  if (!core_.UserMayEdit() || RefusesEditWhileWorking()) {
    ::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    return true;
  }
  if (changed & GCS_RESULTSTR) {
    const std::u16string result = context.Text(GCS_RESULTSTR);
    core_.SetPreEdit({});
    clauses_.clear();
    if (!result.empty()) ReplaceSelection(result, text::EditKind::Typing);
  }
  if (changed & (GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS)) {
    text_view::PreEdit preEdit;
    preEdit.text = context.Text(GCS_COMPSTR);
    clauses_ = context.Bytes(GCS_COMPATTR);
    clauses_.resize(preEdit.text.size(), ATTR_INPUT);
    const LONG cursor = ::ImmGetCompositionStringW(context.Get(), GCS_CURSORPOS, nullptr, 0);
    preEdit.cursor = cursor >= 0 ? static_cast<std::size_t>(cursor) : preEdit.text.size();
    // An input method that moves no cursor of its own asks for none to be shown.
    preEdit.cursorVisible = cursor >= 0;
    core_.SetPreEdit(std::move(preEdit));
  }
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  EnsureCaretVisible();
  if (core_.PreEditState().Active()) PlaceCompositionWindow();
  return true;
}

void TextView::EndComposition() {
  if (!core_.PreEditState().Active()) return;
  core_.SetPreEdit({});
  clauses_.clear();
  if (!hwnd_) return;
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  PlaceCaret();
}

void TextView::CommitComposition() {
  if (!hwnd_ || !core_.PreEditState().Active()) return;
  InputContext context(hwnd_);
  if (context.Get()) ::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  // An input method that does not complete on request leaves its text uncommitted: the
  // view lets go of it all the same, so the click lands where it was made.
  EndComposition();
}

void TextView::PlaceCompositionWindow() {
  InputContext context(hwnd_);
  if (!context.Get()) return;
  const POINT caret = CaretPoint();
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = caret;
  ::ImmSetCompositionWindow(context.Get(), &composition);
  // The candidates below the line, and never over it.
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_EXCLUDE;
  candidates.ptCurrentPos = {caret.x, caret.y + shaper_.LineHeight()};
  candidates.rcArea = {caret.x, caret.y, caret.x + kCaretWidth, caret.y + shaper_.LineHeight()};
  ::ImmSetCandidateWindow(context.Get(), &candidates);
}

}  // namespace win::win32
