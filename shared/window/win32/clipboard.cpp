#include "window/clipboard.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "window/platform_error.h"

namespace win {

namespace {

PlatformError CannotOpen() { return PlatformError{521, u"Can't open Clipboard"}; }

// The clipboard takes data only from a window that owns it once it is emptied; a message-only
// window of the clipboard's own, so that no program window has to be open.
struct ClipboardOwner {
  HWND window = nullptr;

  ~ClipboardOwner() {
    if (window) DestroyWindow(window);
  }

  HWND Get() {
    if (!window) {
      window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
      if (!window) throw CannotOpen();
    }
    return window;
  }
};

// Open for the length of one call.
class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) {
    if (!OpenClipboard(owner)) throw CannotOpen();
  }
  ~OpenClipboardScope() { CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

void SetUnicodeText(std::u16string_view text) {
  // The whole text and the terminating NUL that the format requires.
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) throw CannotOpen();
  auto* units = static_cast<char16_t*>(GlobalLock(memory));
  if (!units) {
    GlobalFree(memory);
    throw CannotOpen();
  }
  if (!text.empty()) std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  units[text.size()] = u'\0';
  GlobalUnlock(memory);
  // The clipboard owns the memory once this succeeds, and never when it fails.
  if (!SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    throw CannotOpen();
  }
}

std::optional<std::u16string> GetUnicodeText() {
  // The system makes this format from any other text format on the clipboard.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (!memory) return std::nullopt;
  const auto* units = static_cast<const char16_t*>(GlobalLock(memory));
  if (!units) throw CannotOpen();
  // The text ends at its NUL; the block may be larger than the text, but never shorter.
  const std::size_t capacity = GlobalSize(memory) / sizeof(char16_t);
  std::size_t length = 0;
  while (length < capacity && units[length] != u'\0') ++length;
  std::u16string text(units, length);
  GlobalUnlock(memory);
  return text;
}

}  // namespace

Clipboard SystemClipboard(App& app) {
  (void)app;  // the clipboard is the system's; no state of the App's is involved
  auto owner = std::make_shared<ClipboardOwner>();
  Clipboard clipboard;
  clipboard.clear = [owner] {
    OpenClipboardScope open(owner->Get());
    if (!EmptyClipboard()) throw CannotOpen();
  };
  clipboard.setText = [owner](std::u16string_view text) {
    OpenClipboardScope open(owner->Get());
    // Setting data needs the ownership that only emptying gives.
    if (!EmptyClipboard()) throw CannotOpen();
    SetUnicodeText(text);
  };
  clipboard.getText = [owner]() -> std::optional<std::u16string> {
    OpenClipboardScope open(owner->Get());
    return GetUnicodeText();
  };
  return clipboard;
}

}  // namespace win
