#include "dialog_watcher.h"

#include <chrono>

namespace ostiv::test {

namespace {

// Passed through EnumWindows's LPARAM. owner may be null to accept any owner, and found stays null
// until a match.
struct Search {
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Windows of other processes and hidden windows are skipped, so only a shown dialog of this test
  // process counts.
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (std::wstring(className) != L"#32770") return TRUE;
  if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  // Returning FALSE stops EnumWindows at the first match.
  return FALSE;
}

// Keeps only non-empty texts, in enumeration order, and returns TRUE so every child is visited.
BOOL CALLBACK CollectStatic(HWND child, LPARAM parameter) {
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  if (_wcsicmp(className, L"Static") == 0) {
    const std::wstring text = WindowText(child);
    if (!text.empty()) reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(text);
  }
  return TRUE;
}

}  // namespace

HWND FindOwnDialog(HWND owner) {
  Search search{owner};
  EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring WindowText(HWND window) {
  // One extra character leaves room for the terminator. The string is then cut to the count
  // GetWindowTextW actually copied, which is empty when there is no text.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// seen_ is declared before thread_, so it is already constructed when the thread starts writing to
// it. If no dialog appears before the deadline, found stays false and act never runs.
DialogWatcher::DialogWatcher(std::function<void(HWND dialog)> act)
    : thread_([this, act = std::move(act)] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HWND dialog = nullptr;
        while (!dialog && std::chrono::steady_clock::now() < deadline) {
          dialog = FindOwnDialog();
          if (!dialog) Sleep(20);
        }
        if (!dialog) return;
        seen_.found = true;
        seen_.caption = WindowText(dialog);
        seen_.owner = GetWindow(dialog, GW_OWNER);
        EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&seen_.texts));
        act(dialog);
      }) {}

// The thread captures this, so it must end before the object does.
DialogWatcher::~DialogWatcher() {
  if (thread_.joinable()) thread_.join();
}

const DialogSeen& DialogWatcher::Seen() {
  if (thread_.joinable()) thread_.join();
  return seen_;
}

// Posted rather than sent, so the watcher's thread does not wait on the thread running the
// dialog's modal loop. lParam carries the button's handle, as a real click's notification does.
void PressButton(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace ostiv::test
