#include "text_box.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "app_state.h"
#include "fonts.h"
#include "text_view_accessibility.h"
#include "window_text.h"

namespace win::win32 {

TextBoxState* TextBoxOf(TextBox* box) { return static_cast<TextBoxState*>(box); }
const TextBoxState* TextBoxOf(const TextBox* box) { return static_cast<const TextBoxState*>(box); }

namespace {

// The most an edit control holds once its limit is lifted.
constexpr std::size_t kMaxUnits = 0x7FFFFFFE;

// What the control takes for each code unit it is handed beyond the text itself: its own
// buffer, grown by copy, and the undo buffer of a replacement.
constexpr std::size_t kBoxBytesPerUnit = 8;
// Below this the probe would cost more than it could ever save.
constexpr std::size_t kProbedUnits = std::size_t{1} << 20;

// An edit control that runs out of memory while taking a text has already dropped part of the
// old one, so the memory is asked for first, in one piece given back at once, and
// std::bad_alloc is thrown before the box is touched.
void MakeRoomFor(std::size_t units) {
  if (units > kMaxUnits) throw std::bad_alloc();
  if (units < kProbedUnits) return;
  void* probe = std::malloc(units * kBoxBytesPerUnit);
  if (!probe) throw std::bad_alloc();
  std::free(probe);
}

std::size_t Length(::HWND hwnd) {
  return static_cast<std::size_t>(::SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

TextRange CurrentSelection(::HWND hwnd) {
  DWORD start = 0;
  DWORD end = 0;
  // Through the pointers: the result packs both into 16 bits each.
  ::SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end - start};
}

// The control's own buffer, for reading without a copy of the whole text; null where the
// control keeps none to hand out (one-line boxes).
class LockedBuffer {
 public:
  explicit LockedBuffer(::HWND hwnd) {
    if (!(::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_MULTILINE)) return;
    memory_ = reinterpret_cast<HLOCAL>(::SendMessageW(hwnd, EM_GETHANDLE, 0, 0));
    if (memory_) units_ = static_cast<const char16_t*>(::LocalLock(memory_));
    length_ = Length(hwnd);
  }
  ~LockedBuffer() {
    if (units_) ::LocalUnlock(memory_);
  }
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;

  bool Valid() const { return units_ != nullptr; }
  std::u16string_view Text() const { return {units_, length_}; }

 private:
  HLOCAL memory_ = nullptr;
  const char16_t* units_ = nullptr;
  std::size_t length_ = 0;
};

// Puts a NUL-terminated text into the control as its whole text.
void SetWholeText(::HWND hwnd, const std::u16string& text) {
  if (!::SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) {
    throw std::bad_alloc();
  }
  ::SendMessageW(hwnd, EM_SETSEL, 0, 0);
  ::SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
  ::SendMessageW(hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

LRESULT CALLBACK TextBoxProc(::HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<TextBoxState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!state) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC platform = state->platformProc;
  // The control's own menu, its keys (Ctrl+X, Shift+Del and the like) and anyone else all ask
  // for its clipboard commands through these messages. A locked box keeps its own Cut and
  // Paste, which refuse to change it.
  const ClipboardCommands& commands = state->clipboardCommands;
  const bool locked = state->settings.locked;
  std::function<void()> command;
  if (message == WM_CUT && !locked) command = commands.cut;
  if (message == WM_COPY) command = commands.copy;
  if (message == WM_PASTE && !locked) command = commands.paste;
  if (command) {
    // A copy: the command may replace the box's commands or close its window.
    command();
    return 0;
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
  }
  return ::CallWindowProcW(platform, hwnd, message, wParam, lParam);
}

bool RunsOn(const TextBoxOptions& options) {
  return options.multiLine &&
         (options.scrollBars == ScrollBars::Horizontal || options.scrollBars == ScrollBars::Both);
}

DWORD StyleFor(const TextBoxOptions& options) {
  DWORD style = WS_TABSTOP | ES_LEFT | (options.visible ? WS_VISIBLE : 0);
  if (options.locked) style |= ES_READONLY;
  if (!options.multiLine) return style | ES_AUTOHSCROLL;
  const bool horizontal =
      options.scrollBars == ScrollBars::Horizontal || options.scrollBars == ScrollBars::Both;
  const bool vertical =
      options.scrollBars == ScrollBars::Vertical || options.scrollBars == ScrollBars::Both;
  // Enter breaks the line rather than pressing the window's default button.
  style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  // A horizontal bar means lines run on; without one they wrap at the box's edge.
  if (horizontal) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  if (vertical) style |= WS_VSCROLL;
  return style;
}

}  // namespace

}  // namespace win::win32

namespace win {

TextBox* AddTextBox(Window* window, const TextBoxOptions& options) {
  auto state = std::make_unique<win32::TextBoxState>();
  state->settings = options;
  state->settings.text.clear();
  if (win32::RunsOn(options)) {
    // The edit control's styles, which the view keeps the meaning of.
    win32::TextView::Register(window->app->instance);
    state->view = std::make_unique<win32::TextView>(*window->app);
    state->hwnd = win32::CreateChild(window, win32::kTextViewClass, u"", win32::StyleFor(options),
                                     WS_EX_CLIENTEDGE, options.rect);
    if (!state->hwnd) throw std::bad_alloc();
    state->view->Attach(state->hwnd);
    // Named as screen readers name the platform's boxes: by the name given, else by the label.
    const win32::TextBoxState* named = state.get();
    state->view->SetAccessibility(std::make_unique<win32::TextViewAccessibility>(
        win32::AccessTo(*state->view,
                        [named] {
                          return named->accessibleNameSet ? named->accessibleName
                                                          : win32::NameFromLabelAbove(named->hwnd);
                        }),
        win32::SystemUiaFunctions()));
    win32::ApplyFont(state->hwnd, window->app->fonts.Get(options.font, window->app->dpi));
    TextBox* box = win32::AttachToWindow(window, std::move(state));
    SetText(box, options.text);
    return box;
  }
  state->hwnd = win32::CreateChild(window, L"EDIT", u"", win32::StyleFor(options), WS_EX_CLIENTEDGE,
                                   options.rect);
  if (!state->hwnd) throw std::bad_alloc();
  win32::ApplyFont(state->hwnd, window->app->fonts.Get(options.font, window->app->dpi));
  // Without this an edit control stops at 32 Ki code units.
  ::SendMessageW(state->hwnd, EM_SETLIMITTEXT, 0, 0);
  ::SetWindowLongPtrW(state->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
  state->platformProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      state->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(win32::TextBoxProc)));
  TextBox* box = win32::AttachToWindow(window, std::move(state));
  SetText(box, options.text);
  return box;
}

void SetText(TextBox* box, std::u16string_view text) {
  if (win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    // Built beside the old text, which stays until the new one is whole.
    view->Load(text::TextBuffer(text));
    return;
  }
  win32::MakeRoomFor(text.size());
  win32::SetWholeText(win32::TextBoxOf(box)->hwnd, std::u16string(text));
}

void SetText(TextBox* box, text::TextBuffer&& text) {
  if (win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    view->Load(std::move(text));
    return;
  }
  // The control keeps its own copy, so the text is handed over whole; the buffer goes as soon
  // as it is copied, so that the copy and the control's are never joined by a third.
  std::u16string whole;
  {
    text::TextBuffer buffer = std::move(text);
    win32::MakeRoomFor(buffer.Length());
    whole.reserve(buffer.Length() + 1);
    buffer.ReadAll([&whole](std::u16string_view chunk) {
      whole.append(chunk);
      return true;
    });
  }
  win32::SetWholeText(win32::TextBoxOf(box)->hwnd, whole);
}

std::u16string Text(const TextBox* box) {
  if (const win32::TextView* view = win32::TextBoxOf(box)->view.get()) return view->Buffer().Text();
  return win32::WindowText(win32::TextBoxOf(box)->hwnd);
}

text::TextSnapshot SnapshotText(const TextBox* box) {
  if (const win32::TextView* view = win32::TextBoxOf(box)->view.get())
    return view->Buffer().Snapshot();
  // The edit control's text can only be copied out; the copy goes into the engine, whose
  // snapshot then owns it.
  return text::TextBuffer(Text(box)).Snapshot();
}

std::u16string SelectedText(const TextBox* box) {
  if (const win32::TextView* view = win32::TextBoxOf(box)->view.get()) return view->SelectedText();
  ::HWND hwnd = win32::TextBoxOf(box)->hwnd;
  const TextRange selection = win32::CurrentSelection(hwnd);
  if (selection.length == 0) return {};
  const win32::LockedBuffer buffer(hwnd);
  if (buffer.Valid())
    return std::u16string(buffer.Text().substr(selection.start, selection.length));
  return win32::WindowText(hwnd).substr(selection.start, selection.length);
}

void ReplaceSelection(TextBox* box, std::u16string_view text) {
  if (win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    view->ReplaceSelection(text, text::EditKind::Command);
    return;
  }
  ::HWND hwnd = win32::TextBoxOf(box)->hwnd;
  win32::MakeRoomFor(text.size());
  const std::size_t before = win32::Length(hwnd);
  const TextRange selection = win32::CurrentSelection(hwnd);
  if (text.size() > win32::kMaxUnits - (before - selection.length)) throw std::bad_alloc();
  const std::u16string terminated(text);
  // Read-only stops the user only; the replacement works on a locked box as well.
  ::SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(terminated.c_str()));
  ::SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
  // The control says nothing when it could not make room; its length does.
  if (win32::Length(hwnd) != before - selection.length + text.size()) throw std::bad_alloc();
}

TextRange Selection(const TextBox* box) {
  if (const win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    const text::Range range = view->Selection();
    return {range.start, range.length};
  }
  return win32::CurrentSelection(win32::TextBoxOf(box)->hwnd);
}

void SetSelection(TextBox* box, TextRange range) {
  if (win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    const std::size_t size = view->Buffer().Length();
    const std::size_t start = std::min(range.start, size);
    view->Select(start, start + std::min(range.length, size - start));
    return;
  }
  ::HWND hwnd = win32::TextBoxOf(box)->hwnd;
  const std::size_t size = win32::Length(hwnd);
  const std::size_t start = std::min(range.start, size);
  const std::size_t end = start + std::min(range.length, size - start);
  ::SendMessageW(hwnd, EM_SETSEL, start, static_cast<LPARAM>(end));
  ::SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

bool IsLocked(const TextBox* box) { return win32::TextBoxOf(box)->settings.locked; }

void SetClipboardCommands(TextBox* box, ClipboardCommands commands) {
  if (win32::TextView* view = win32::TextBoxOf(box)->view.get()) {
    view->SetClipboardCommands(std::move(commands));
    return;
  }
  win32::TextBoxOf(box)->clipboardCommands = std::move(commands);
}

TextBox* CreateArrayMember(TextBox* member0) {
  const win32::TextBoxState* first = win32::TextBoxOf(member0);
  TextBoxOptions options = first->settings;
  options.text = Text(member0);
  options.rect = Geometry(member0);
  options.visible = false;
  return AddTextBox(first->window, options);
}

}  // namespace win
