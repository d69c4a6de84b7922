// What a screen reader's queries cost on a large document in the Win32 text view, under Wine:
// each UI Automation query a reader makes on a caret move (the unit at the caret, the caret and
// the selection, the text of a line, a move by a word) at the start, the middle and the end of
// the document, and the Value pattern's value. The provider is taken from the view's own answer
// to WM_GETOBJECT. Each figure is the slowest of five calls, wall time.
// Usage: win32_text_view_access_bench [mebi-units...]   (default 64)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_window.h"
#include "text/text_buffer.h"
#include "win32/test_access.h"
#include "win32/text_view.h"
#include "win32/text_view_accessibility.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace {

using namespace win::win32;
using Clock = std::chrono::steady_clock;

// Lines of 63 letters and spaces and CR LF, cut to the size.
std::u16string Document(std::size_t units) {
  std::u16string line = u"lorem ipsum dolor sit amet consectetur adipiscing elit sed do ei";
  line.resize(63, u'x');
  line += u"\r\n";
  std::u16string text;
  text.reserve(units);
  while (text.size() + line.size() <= units) text += line;
  text.append(units - text.size(), u'y');
  return text;
}

double SlowestMs(const std::function<void()>& query) {
  double slowest = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    query();
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return slowest;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {64};
  const bench::BenchWindow shown = bench::ShowBenchWindow(argv, "win32_text_view_access_bench");
  win::App* app = shown.app.get();
  win::Window* window = shown.window;
  win::ProcessPendingEvents(*app);

  win::TextBoxOptions options = bench::BenchBoxOptions();
  for (const std::size_t mebi : sizes) {
    win::TextBox* box = win::AddTextBox(window, options);
    win::SetText(box, text::TextBuffer(Document(mebi << 20)));
    const HWND hwnd = win::test::HandleOf(box);
    IRawElementProviderSimple* element = nullptr;
    UiaFunctions core;
    core.returnRawElementProvider = [&element](HWND, WPARAM, LPARAM,
                                               IRawElementProviderSimple* given) -> LRESULT {
      given->AddRef();
      element = given;
      return 1;
    };
    TextView* view = TextViewOf(hwnd);
    view->SetAccessibility(std::make_unique<TextViewAccessibility>(
        AccessTo(*view, [] { return std::u16string(u"Document"); }), core));
    ::SendMessageW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(uia::kRootObjectId));
    uia::ITextProvider2* textPattern = nullptr;
    uia::IValueProvider* valuePattern = nullptr;
    element->QueryInterface(uia::kIidTextProvider2, reinterpret_cast<void**>(&textPattern));
    element->QueryInterface(uia::kIidValueProvider, reinterpret_cast<void**>(&valuePattern));

    const std::size_t length = win::SnapshotText(box).Length();
    const std::pair<const char*, std::size_t> places[] = {
        {"start", 0}, {"middle", length / 2 + 7}, {"end", length}};
    for (const auto& [where, offset] : places) {
      win::SetSelection(box, {offset, 0});
      win::ProcessPendingEvents(*app);
      const auto caretRange = [&] {
        BOOL active = FALSE;
        uia::ITextRangeProvider* range = nullptr;
        textPattern->GetCaretRange(&active, &range);
        return range;
      };
      const auto unit = [&](uia::TextUnit kind) {
        return [&, kind] {
          uia::ITextRangeProvider* range = caretRange();
          range->ExpandToEnclosingUnit(kind);
          BSTR text = nullptr;
          range->GetText(-1, &text);
          ::SysFreeString(text);
          range->Release();
        };
      };
      std::printf("%3zu Mi units, %-6s  character %.3f ms  word %.3f ms  line %.3f ms", mebi, where,
                  SlowestMs(unit(uia::TextUnit::Character)), SlowestMs(unit(uia::TextUnit::Word)),
                  SlowestMs(unit(uia::TextUnit::Line)));
      std::printf("  next word %.3f ms", SlowestMs([&] {
                    uia::ITextRangeProvider* range = caretRange();
                    int moved = 0;
                    range->Move(uia::TextUnit::Word, 1, &moved);
                    range->Release();
                  }));
      std::printf("  selection %.3f ms\n", SlowestMs([&] {
                    SAFEARRAY* selection = nullptr;
                    textPattern->GetSelection(&selection);
                    ::SafeArrayDestroy(selection);
                  }));
    }
    std::printf("%3zu Mi units, value (the first %zu Ki units) %.3f ms\n", mebi, kValueLimit >> 10,
                SlowestMs([&] {
                  BSTR value = nullptr;
                  valuePattern->get_Value(&value);
                  ::SysFreeString(value);
                }));
    std::fflush(stdout);
    textPattern->Release();
    valuePattern->Release();
    element->Release();
    win::SetVisible(box, false);
  }
  win::CloseWindow(window);
  win::ProcessPendingEvents(*app);
  return 0;
}
