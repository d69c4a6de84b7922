// Long work under Wine and the keyboard: the window gets the focus back straight after a modal
// dialog that it owned, as after the file dialog of Open or Save, and keys typed into its text box
// meanwhile are refused with the progress box's note rather than dropped without a word.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "window/controls.h"
#include "window/long_work.h"

namespace {

using namespace std::chrono_literals;
using ostiv::test::Win32WindowTest;

struct NoteSearch {
  HWND found = nullptr;
};

// The visible refusal note in any window of this thread.
BOOL CALLBACK MatchNote(HWND hwnd, LPARAM data) {
  wchar_t text[128] = {};
  ::GetWindowTextW(hwnd, text, 128);
  // wchar_t is UTF-16 on this platform.
  const std::u16string_view shown(reinterpret_cast<const char16_t*>(text));
  if (::IsWindowVisible(hwnd) && shown == win::kRefusedWhileWorking) {
    reinterpret_cast<NoteSearch*>(data)->found = hwnd;
    return FALSE;
  }
  ::EnumChildWindows(hwnd, MatchNote, data);
  return reinterpret_cast<NoteSearch*>(data)->found ? FALSE : TRUE;
}

bool RefusalNoteShown(DWORD threadId) {
  NoteSearch search;
  ::EnumThreadWindows(threadId, MatchNote, reinterpret_cast<LPARAM>(&search));
  return search.found != nullptr;
}

using LongWorkFocus = Win32WindowTest;

TEST_F(LongWorkFocus, TheWindowKeepsTheKeyboardAndRefusesTypingWithANote) {
  win::TextBox* box = win::AddTextBox(window, ostiv::test::RunOnBoxOptions());
  win::SetText(box, u"kept");
  ShowAndPaint();
  const HWND edit = win::test::HandleOf(box);
  win::SetFocus(box);
  ASSERT_TRUE(ostiv::test::DeliverUntil([&] { return ::GetFocus() == edit; }));
  const DWORD windowThread = ::GetCurrentThreadId();

  // A modal dialog owned by the window, as the file dialog of Open and Save is: the owner is
  // disabled under it, then enabled as it goes, and the work starts straight after.
  const HWND dialog = ::CreateWindowExW(WS_EX_DLGMODALFRAME, L"STATIC", L"Dialog",
                                        WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                                        Handle(), nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  ::EnableWindow(Handle(), FALSE);
  ::SetForegroundWindow(dialog);
  ASSERT_TRUE(ostiv::test::DeliverUntil([&] { return ::GetActiveWindow() == dialog; }));
  ::EnableWindow(Handle(), TRUE);
  ::DestroyWindow(dialog);

  std::atomic<bool> typed{false};
  std::atomic<bool> noteSeen{false};
  win::Post(ostiv::test::TestApp(), [&] {
    ostiv::test::PostKey(edit, 'X');
    typed = true;
  });
  win::RunLongWork(window, u"Saving", [&](const win::ProgressReport&) {
    // Until the typed key has been refused and the box says so.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(typed && (noteSeen = RefusalNoteShown(windowThread))) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  });

  EXPECT_TRUE(noteSeen) << "the typed key was dropped without a sign";
  EXPECT_EQ(win::Text(box), u"kept");
  // Without a click: the window manager hands the activation back on its own time.
  EXPECT_TRUE(ostiv::test::DeliverUntil([&] {
    return ::GetActiveWindow() == Handle() && ::GetFocus() == edit;
  })) << "the box lost the keyboard to the long work";
  ostiv::test::PostKey(edit, 'A');
  win::ProcessPendingEvents(ostiv::test::TestApp());
  EXPECT_EQ(win::Text(box), u"akept") << "the box takes keys again";
}

}  // namespace
