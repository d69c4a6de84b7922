// What screen readers get from the multi-line box whose lines run on (our own view): its UI
// Automation element, asked through the interfaces the core would ask (the core itself is
// replaced by a recorder, which the view hands its element and its events to), its MSAA
// object through the platform's AccessibleObjectFromWindow, the events both follow, and what
// Wine's own UI Automation client answers.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "com_values.h"
#include "during_long_work.h"
#include "keys.h"
#include "test_app.h"
#include "win32/test_access.h"
#include "win32/text_view.h"
#include "win32/text_view_accessibility.h"
#include "window/controls.h"
#include "window/window_messages.h"

namespace {

using namespace win::win32;
using ostiv::test::RunOnBoxOptions;
using ostiv::test::Self;
using ostiv::test::Take;
using ostiv::test::TestApp;
using ostiv::test::Win32WindowTest;
using uia::Endpoint;
using uia::ITextRangeProvider;
using uia::TextUnit;

// Lines: "Hello world\r\n" [0, 13), "second line\n" [13, 25) and the empty one at 25.
constexpr char16_t kText[] = u"Hello world\r\nsecond line\n";
// kText is 13 + 12 = 25 units long; offset 25 is the empty last line.
constexpr std::size_t kLength = 25;

// A move-only owner of one COM reference, released on destruction. Each use of Out in this file is
// on a fresh Ref, since Out hands back the slot as it is and a pointer held before would not be
// released.
template <typename T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* taken) : p(taken) {}
  Ref(Ref&& other) noexcept : p(other.p) { other.p = nullptr; }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref& operator=(Ref&&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** Out() { return &p; }
};

// GetText with -1 asks for the whole range; a positive maxLength cuts the text to that many units.
// The BSTR goes to Take.
std::u16string TextOf(ITextRangeProvider* range, int maxLength = -1) {
  BSTR text = nullptr;
  EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
  return Take(text);
}

// If the bound calls fail, low 0 and high -1 leave the loop empty. Each fetched element carries a
// reference of its own that outlives SafeArrayDestroy, so the caller must Release every item
// returned.
std::vector<IUnknown*> Elements(SAFEARRAY* array) {
  std::vector<IUnknown*> items;
  LONG low = 0;
  LONG high = -1;
  ::SafeArrayGetLBound(array, 1, &low);
  ::SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    IUnknown* item = nullptr;
    ::SafeArrayGetElement(array, &i, &item);
    items.push_back(item);
  }
  ::SafeArrayDestroy(array);
  return items;
}

// The ranges of a SAFEARRAY the provider answered with, their texts.
std::vector<std::u16string> RangeTexts(SAFEARRAY* array) {
  std::vector<std::u16string> texts;
  // Each item's own reference is released once the query is done; the Ref keeps the query's
  // reference until the text is read.
  for (IUnknown* item : Elements(array)) {
    Ref<ITextRangeProvider> range;
    EXPECT_EQ(item->QueryInterface(uia::kIidTextRangeProvider,
                                   reinterpret_cast<void**>(range.Out())),
              S_OK);
    item->Release();
    if (range.p) texts.push_back(TextOf(range.p));
  }
  return texts;
}

// The core's part, played by the test: what the view hands it is kept.
struct Recorder {
  // The latest element the view handed over, with one reference the recorder owns.
  IRawElementProviderSimple* provider = nullptr;
  std::vector<EVENTID> events;
  ~Recorder() {
    if (provider) provider->Release();
  }
  // Three functions stand in for the core's. returnRawElementProvider keeps the newest element,
  // releasing the one before, and answers 1 (0 for a null element). hostProviderFromHwnd reports
  // no host provider. raiseAutomationEvent records event ids in the order they are raised.
  UiaFunctions Functions() {
    UiaFunctions functions;
    functions.returnRawElementProvider = [this](HWND, WPARAM, LPARAM,
                                                IRawElementProviderSimple* element) -> LRESULT {
      if (!element) return 0;
      element->AddRef();
      if (provider) provider->Release();
      provider = element;
      return 1;
    };
    functions.hostProviderFromHwnd = [](HWND, IRawElementProviderSimple** result) {
      *result = nullptr;
      return S_OK;
    };
    functions.raiseAutomationEvent = [this](IRawElementProviderSimple*, EVENTID event) {
      events.push_back(event);
      return S_OK;
    };
    return functions;
  }
};

struct TextViewAccessTest : Win32WindowTest {
  win::TextBox* box = nullptr;
  HWND view = nullptr;
  Recorder core;

  // Builds a named run-on box and swaps its view's accessibility for one whose name callback
  // returns "Document" and whose core calls go to the recorder. A second call makes a new box, and
  // the next Element call then replaces the kept provider.
  void Make(std::u16string_view text, bool locked = false) {
    win::TextBoxOptions options = RunOnBoxOptions();
    options.locked = locked;
    box = win::AddTextBox(window, options);
    view = win::test::HandleOf(box);
    win::SetText(box, text);
    win::SetAccessibleName(box, u"Document");
    TextView* textView = TextViewOf(view);
    textView->SetAccessibility(std::make_unique<TextViewAccessibility>(
        AccessTo(*textView, [] { return std::u16string(u"Document"); }), core.Functions()));
  }

  // The element, as the view hands it over on WM_GETOBJECT.
  IRawElementProviderSimple* Element() {
    // The view answers WM_GETOBJECT by passing its element to returnRawElementProvider, which
    // returns 1. The pointer returned is borrowed from the recorder.
    EXPECT_EQ(::SendMessageW(view, WM_GETOBJECT, 0, static_cast<LPARAM>(uia::kRootObjectId)), 1);
    return core.provider;
  }

  // Asks the element for the pattern's provider, then for the interface. The Ref stays empty when
  // the element offers no provider for the id.
  template <typename Pattern>
  Ref<Pattern> PatternOf(PATTERNID id, const GUID& iid) {
    Ref<IUnknown> unknown;
    EXPECT_EQ(Element()->GetPatternProvider(id, unknown.Out()), S_OK);
    Ref<Pattern> pattern;
    if (unknown.p) unknown->QueryInterface(iid, reinterpret_cast<void**>(pattern.Out()));
    return pattern;
  }
  // Each call asks the element afresh through WM_GETOBJECT.
  Ref<uia::ITextProvider2> Text() {
    return PatternOf<uia::ITextProvider2>(10014, uia::kIidTextProvider2);
  }
  Ref<uia::IValueProvider> Value() {
    return PatternOf<uia::IValueProvider>(10002, uia::kIidValueProvider);
  }
  // A degenerate range at the offset (snapped to a caret stop), as a client gets one: the
  // selection's, with the selection put there.
  ITextRangeProvider* At(std::size_t offset) {
    ::SendMessageW(view, EM_SETSEL, offset, static_cast<LPARAM>(offset));
    SAFEARRAY* selection = nullptr;
    EXPECT_EQ(Text()->GetSelection(&selection), S_OK);
    const std::vector<IUnknown*> ranges = Elements(selection);
    EXPECT_EQ(ranges.size(), 1u);
    // The one range from the selection array goes to the caller with the reference its
    // QueryInterface added; the array's own item references are released here.
    ITextRangeProvider* range = nullptr;
    ranges.front()->QueryInterface(uia::kIidTextRangeProvider, reinterpret_cast<void**>(&range));
    for (IUnknown* item : ranges) item->Release();
    return range;
  }
};

TEST_F(TextViewAccessTest, ElementIsANamedDocumentWithTextAndValuePatterns) {
  Make(kText);
  IRawElementProviderSimple* element = Element();
  ASSERT_NE(element, nullptr);
  VARIANT value;
  // The VARIANT is reused, so the second GetPropertyValue overwrites the first answer.
  ASSERT_EQ(element->GetPropertyValue(30003, &value), S_OK);  // the control type
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, uia::kDocumentControlType);
  ASSERT_EQ(element->GetPropertyValue(30005, &value), S_OK);  // the name
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(Take(value.bstrVal), u"Document");
  ProviderOptions options{};
  ASSERT_EQ(element->get_ProviderOptions(&options), S_OK);
  EXPECT_TRUE(options & ProviderOptions_ServerSideProvider);
  EXPECT_TRUE(options & ProviderOptions_UseComThreading);
  EXPECT_NE(Text().p, nullptr);
  EXPECT_NE(Value().p, nullptr);
  Ref<IUnknown> none;
  // A pattern the element does not offer is answered with S_OK and a null provider, not with an
  // error.
  EXPECT_EQ(element->GetPatternProvider(10000, none.Out()), S_OK);  // Invoke: not ours
  EXPECT_EQ(none.p, nullptr);
}

struct UnitCase {
  TextUnit unit;
  std::size_t offset;
  std::u16string_view enclosing;
};

// Each unit at the start, in the middle, between the CR and LF of a pair, at the start of a
// line and at the end of the text.
const UnitCase kUnitCases[] = {
    {TextUnit::Character, 0, u"H"},
    {TextUnit::Character, 6, u"w"},
    {TextUnit::Character, 11, u"\r\n"},
    {TextUnit::Character, 12, u"\r\n"},
    {TextUnit::Character, kLength, u""},
    {TextUnit::Word, 0, u"Hello "},
    {TextUnit::Word, 3, u"Hello "},
    {TextUnit::Word, 6, u"world"},
    {TextUnit::Word, 11, u"\r\n"},
    {TextUnit::Word, 16, u"second "},
    {TextUnit::Word, kLength, u"\n"},
    {TextUnit::Line, 0, u"Hello world\r\n"},
    {TextUnit::Line, 5, u"Hello world\r\n"},
    {TextUnit::Line, 12, u"Hello world\r\n"},
    {TextUnit::Line, 13, u"second line\n"},
    {TextUnit::Line, kLength, u""},
    {TextUnit::Paragraph, 20, u"second line\n"},
    {TextUnit::Format, 7, kText},
    {TextUnit::Page, 7, kText},
    {TextUnit::Document, 0, kText},
    {TextUnit::Document, kLength, kText},
};

// At snaps each offset to a caret stop. Offset 12, between CR and LF, therefore gives the whole
// "\r\n" as its character. At offset 25 the word is the final "\n", while the line there is empty.
TEST_F(TextViewAccessTest, EveryUnitEnclosesWhatAReaderReads) {
  Make(kText);
  for (const UnitCase& row : kUnitCases) {
    SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(row.unit) << " at "
                                    << row.offset);
    Ref<ITextRangeProvider> range(At(row.offset));
    // Expansion grows the empty range at the caret to the unit around it.
    ASSERT_EQ(range->ExpandToEnclosingUnit(row.unit), S_OK);
    EXPECT_EQ(TextOf(range.p), row.enclosing);
  }
}

struct MoveCase {
  std::size_t offset;
  TextUnit unit;
  int count;
  // Rows marked degenerate move the empty range at the offset; the others first expand it to the
  // unit.
  bool degenerate;  // moves a caret; else the unit's range at the offset
  int moved;
  std::u16string_view then;  // the range's text afterwards, expanded to the unit if degenerate
};

// Moves are traced from the words "Hello ", "world", "\r\n", "second ": three words from 0 end at
// 13. A move of 100 characters from 20 stops after 5, at 25, and one of -100 from 3 stops after
// -3, at 0.
const MoveCase kMoveCases[] = {
    {0, TextUnit::Character, 1, true, 1, u"e"},
    {11, TextUnit::Character, 1, true, 1, u"s"},    // over CR LF at once
    {13, TextUnit::Character, -1, true, -1, u"\r\n"},
    {20, TextUnit::Character, 100, true, 5, u""},     // stops at the end
    {3, TextUnit::Character, -100, true, -3, u"H"},   // and at the start
    {0, TextUnit::Word, 3, true, 3, u"second "},
    {16, TextUnit::Word, -1, true, -1, u"second "},  // back to the start of its own word
    {0, TextUnit::Line, 1, false, 1, u"second line\n"},
    {13, TextUnit::Line, 1, false, 1, u""},  // the empty last line is one
    {kLength, TextUnit::Line, 1, false, 0, u""},
    {24, TextUnit::Line, -1, false, -1, u"Hello world\r\n"},
    {6, TextUnit::Word, 1, false, 1, u"\r\n"},
    {16, TextUnit::Word, 1, false, 1, u"line"},
    {20, TextUnit::Word, 1, false, 1, u"\n"},
    {24, TextUnit::Word, 1, false, 0, u"\n"},  // no word begins after the last
    {7, TextUnit::Document, 1, false, 0, kText},
    {7, TextUnit::Document, -1, true, -1, kText},
};

TEST_F(TextViewAccessTest, MovesGoByUnitsAndStopAtTheEnds) {
  Make(kText);
  for (const MoveCase& row : kMoveCases) {
    SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(row.unit) << " from "
                                    << row.offset << " by " << row.count);
    Ref<ITextRangeProvider> range(At(row.offset));
    if (!row.degenerate) range->ExpandToEnclosingUnit(row.unit);
    int moved = 0;
    // moved reports the units actually gone, which is less than count when an end of the text
    // stops it.
    ASSERT_EQ(range->Move(row.unit, row.count, &moved), S_OK);
    EXPECT_EQ(moved, row.moved);
    // A moved caret must still be empty before it is expanded to show where it landed.
    if (row.degenerate) {
      EXPECT_EQ(TextOf(range.p), u"");
      range->ExpandToEnclosingUnit(row.unit);
    }
    EXPECT_EQ(TextOf(range.p), row.then);
  }
}

TEST_F(TextViewAccessTest, EndpointsMoveApartAndTakeTheOtherAlongWhenTheyCross) {
  Make(kText);
  Ref<ITextRangeProvider> range;
  // The document range is [0, 25). Cutting its end back one line leaves [0, 13), and moving its
  // start by one word gives [6, 13).
  ASSERT_EQ(Text()->get_DocumentRange(range.Out()), S_OK);
  EXPECT_EQ(TextOf(range.p), kText);
  EXPECT_EQ(TextOf(range.p, 5), u"Hello");
  int moved = 0;
  ASSERT_EQ(range->MoveEndpointByUnit(Endpoint::End, TextUnit::Line, -1, &moved), S_OK);
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(TextOf(range.p), u"Hello world\r\n");
  ASSERT_EQ(range->MoveEndpointByUnit(Endpoint::Start, TextUnit::Word, 1, &moved), S_OK);
  EXPECT_EQ(TextOf(range.p), u"world\r\n");
  // The start pushed past the end takes the end with it.
  ASSERT_EQ(range->MoveEndpointByUnit(Endpoint::Start, TextUnit::Line, 1, &moved), S_OK);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(TextOf(range.p), u"");
  // line is [13, 25). The range [13, 13) matches it at the start and ends before it, until
  // MoveEndpointByRange sets its end to 25.
  Ref<ITextRangeProvider> line(At(13));
  line->ExpandToEnclosingUnit(TextUnit::Line);
  int order = 0;
  ASSERT_EQ(range->CompareEndpoints(Endpoint::Start, line.p, Endpoint::Start, &order), S_OK);
  EXPECT_EQ(order, 0);
  ASSERT_EQ(range->CompareEndpoints(Endpoint::End, line.p, Endpoint::End, &order), S_OK);
  EXPECT_LT(order, 0);
  ASSERT_EQ(range->MoveEndpointByRange(Endpoint::End, line.p, Endpoint::End), S_OK);
  BOOL same = FALSE;
  ASSERT_EQ(range->Compare(line.p, &same), S_OK);
  EXPECT_TRUE(same);
  Ref<ITextRangeProvider> copy;
  // A clone moved back a line must not change the original, which still reads "second line\n".
  ASSERT_EQ(range->Clone(copy.Out()), S_OK);
  ASSERT_EQ(copy->Move(TextUnit::Line, -1, &moved), S_OK);
  ASSERT_EQ(range->Compare(copy.p, &same), S_OK);
  EXPECT_FALSE(same);  // a clone moves alone
  EXPECT_EQ(TextOf(range.p), u"second line\n");
}

TEST_F(TextViewAccessTest, SelectionCaretAndSelectGoBothWays) {
  Make(kText);
  win::SetFocus(box);
  ShowAndPaint();
  // The caret range is active only when the view has the focus, which the window manager grants in
  // its own time.
  ASSERT_TRUE(ostiv::test::DeliverUntil([this] { return ::GetFocus() == view; }));
  ::SendMessageW(view, EM_SETSEL, 13, 19);
  SAFEARRAY* selection = nullptr;
  ASSERT_EQ(Text()->GetSelection(&selection), S_OK);
  EXPECT_EQ(RangeTexts(selection), std::vector<std::u16string>{u"second"});
  BOOL active = FALSE;
  Ref<ITextRangeProvider> caret;
  ASSERT_EQ(Text()->GetCaretRange(&active, caret.Out()), S_OK);
  EXPECT_TRUE(active);
  caret->ExpandToEnclosingUnit(TextUnit::Character);
  // Selection [13, 19) is "second"; the caret stands at 19, so the character there is the space.
  EXPECT_EQ(TextOf(caret.p), u" ");  // the caret stands at the selection's end, before the space

  Ref<ITextRangeProvider> word(At(6));
  word->ExpandToEnclosingUnit(TextUnit::Word);
  // Select sets the box's selection to the word [6, 11), "world".
  ASSERT_EQ(word->Select(), S_OK);
  EXPECT_EQ(win::Selection(box).start, 6u);
  EXPECT_EQ(win::Selection(box).length, 5u);
  EXPECT_EQ(word->AddToSelection(), uia::kInvalidOperation);  // one selection only
  uia::SupportedTextSelection supported{};
  ASSERT_EQ(Text()->get_SupportedTextSelection(&supported), S_OK);
  EXPECT_EQ(supported, uia::SupportedTextSelection::Single);

  // A point on the screen where "world" is drawn finds it.
  const POINT drawn = TextViewOf(view)->PointOf(8);
  POINT screen{drawn.x + 1, drawn.y + 2};
  ::ClientToScreen(view, &screen);
  Ref<ITextRangeProvider> hit;
  ASSERT_EQ(Text()->RangeFromPoint({static_cast<double>(screen.x), static_cast<double>(screen.y)},
                                   hit.Out()),
            S_OK);
  hit->ExpandToEnclosingUnit(TextUnit::Word);
  EXPECT_EQ(TextOf(hit.p), u"world");

  SAFEARRAY* boxes = nullptr;
  // A single line gives one rectangle: four doubles holding left, top, width and height in screen
  // pixels, spanning from the caret point at 6 to the one at 11.
  ASSERT_EQ(word->GetBoundingRectangles(&boxes), S_OK);
  LONG high = -1;
  ::SafeArrayGetUBound(boxes, 1, &high);
  ASSERT_EQ(high, 3);  // one line: left, top, width, height
  std::vector<double> box(4);
  for (LONG i = 0; i < 4; ++i) ::SafeArrayGetElement(boxes, &i, &box[i]);
  ::SafeArrayDestroy(boxes);
  POINT start = TextViewOf(view)->PointOf(6);
  POINT end = TextViewOf(view)->PointOf(11);
  ::ClientToScreen(view, &start);
  ::ClientToScreen(view, &end);
  EXPECT_EQ(box[0], start.x);
  EXPECT_EQ(box[1], start.y);
  EXPECT_EQ(box[2], end.x - start.x);
  EXPECT_GT(box[2], 0);
  EXPECT_EQ(box[3], TextViewOf(view)->LineHeight());

  SAFEARRAY* visible = nullptr;
  ASSERT_EQ(Text()->GetVisibleRanges(&visible), S_OK);
  // The whole text fits in the box, so the only visible range is all of it.
  EXPECT_EQ(RangeTexts(visible), std::vector<std::u16string>{kText});
}

TEST_F(TextViewAccessTest, ValueIsTheTextAndReadOnlyWhereTheBoxIsLocked) {
  Make(kText);
  BSTR text = nullptr;
  ASSERT_EQ(Value()->get_Value(&text), S_OK);
  EXPECT_EQ(Take(text), kText);
  BOOL readOnly = TRUE;
  ASSERT_EQ(Value()->get_IsReadOnly(&readOnly), S_OK);
  EXPECT_FALSE(readOnly);
  // SetValue goes in as an edit the user can undo, so WM_UNDO brings back kText.
  ASSERT_EQ(Value()->SetValue(L"new text"), S_OK);
  EXPECT_EQ(win::Text(box), u"new text");
  ::SendMessageW(view, WM_UNDO, 0, 0);  // the user can take it back
  EXPECT_EQ(win::Text(box), kText);

  win::TextBox* first = box;
  Make(u"locked", true);
  ASSERT_EQ(Value()->get_IsReadOnly(&readOnly), S_OK);
  EXPECT_TRUE(readOnly);
  // A locked box is read-only to clients: SetValue fails with kElementNotEnabled and the text
  // stays.
  EXPECT_EQ(Value()->SetValue(L"changed"), uia::kElementNotEnabled);
  EXPECT_EQ(win::Text(box), u"locked");
  Ref<ITextRangeProvider> all;
  ASSERT_EQ(Text()->get_DocumentRange(all.Out()), S_OK);
  VARIANT attribute;
  // The read-only state also shows as a text attribute on the document range.
  ASSERT_EQ(all->GetAttributeValue(uia::kIsReadOnlyAttribute, &attribute), S_OK);
  EXPECT_EQ(attribute.vt, VT_BOOL);
  EXPECT_EQ(attribute.boolVal, VARIANT_TRUE);
  (void)first;
}

TEST_F(TextViewAccessTest, FindTextFindsForwardBackwardAndWithoutCase) {
  // In "one Two one two", "Two" starts at 4, the second "one" at 8 and "two" at 12.
  Make(u"one Two one two");
  Ref<ITextRangeProvider> all;
  ASSERT_EQ(Text()->get_DocumentRange(all.Out()), S_OK);
  BSTR needle = ::SysAllocString(L"two");
  Ref<ITextRangeProvider> found;
  // A forward search that keeps case skips "Two" and finds "two" at 12.
  ASSERT_EQ(all->FindText(needle, FALSE, FALSE, found.Out()), S_OK);
  ASSERT_NE(found.p, nullptr);
  int order = 0;
  Ref<ITextRangeProvider> at12(At(12));
  // Comparing starts with the empty range at 12 gives 0 when they are the same position.
  found->CompareEndpoints(Endpoint::Start, at12.p, Endpoint::Start, &order);
  EXPECT_EQ(order, 0);  // the exact case only: the last word
  Ref<ITextRangeProvider> anyCase;
  ASSERT_EQ(all->FindText(needle, FALSE, TRUE, anyCase.Out()), S_OK);
  Ref<ITextRangeProvider> at4(At(4));
  anyCase->CompareEndpoints(Endpoint::Start, at4.p, Endpoint::Start, &order);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(TextOf(anyCase.p), u"Two");
  ::SysFreeString(needle);
  needle = ::SysAllocString(L"one");
  Ref<ITextRangeProvider> last;
  // A backward search finds the last "one", at 8.
  ASSERT_EQ(all->FindText(needle, TRUE, FALSE, last.Out()), S_OK);
  Ref<ITextRangeProvider> at8(At(8));
  last->CompareEndpoints(Endpoint::Start, at8.p, Endpoint::Start, &order);
  EXPECT_EQ(order, 0);
  ::SysFreeString(needle);
}

TEST_F(TextViewAccessTest, RangesOutliveEditsAndTheView) {
  Make(kText);
  // The line at 20 is [13, 25).
  Ref<ITextRangeProvider> tail(At(20));
  tail->ExpandToEnclosingUnit(TextUnit::Line);
  win::SetText(box, u"short");
  // After SetText("short"), the held range is clamped into the 5-unit text and reads as empty
  // rather than failing.
  EXPECT_EQ(TextOf(tail.p), u"");  // held within the new text
  IRawElementProviderSimple* element = Element();
  // The extra reference keeps the element object alive after its view is gone.
  element->AddRef();
  Ref<IRawElementProviderSimple> held(element);
  win::CloseWindow(window);
  // Closing is completed by delivering the App's pending events, which destroys the window and its
  // view.
  win::ProcessPendingEvents(TestApp());
  BSTR text = nullptr;
  // Both the range and the element outlive the view, but they answer kElementNotAvailable once it
  // is gone.
  EXPECT_EQ(tail->GetText(-1, &text), uia::kElementNotAvailable);
  VARIANT value;
  EXPECT_EQ(held->GetPropertyValue(30005, &value), uia::kElementNotAvailable);
}

TEST_F(TextViewAccessTest, EditsMovesAndFocusAreAnnounced) {
  Make(kText);
  win::SetFocus(box);
  ShowAndPaint();
  ASSERT_TRUE(ostiv::test::DeliverUntil([this] { return ::GetFocus() == view; }));
  // Focus is raised at least once while the window is shown and activated; what came before is
  // then cleared.
  EXPECT_NE(std::count(core.events.begin(), core.events.end(), uia::kFocusChangedEvent), 0);
  core.events.clear();
  ::SendMessageW(view, EM_SETSEL, 3, 3);
  EXPECT_EQ(core.events, std::vector<EVENTID>{uia::kTextSelectionChangedEvent});
  core.events.clear();
  ::SendMessageW(view, EM_SETSEL, 3, 3);
  // A selection set to where it already is raises no event.
  EXPECT_TRUE(core.events.empty()) << "nothing moved";
  // The keys as the user presses them: Ctrl+Right, then End, each moves the caret once.
  for (const UINT key : {VK_RIGHT, VK_END}) {
    // Ctrl+Right from 3 moves to 6, the start of "world", and End then moves to 11, before the CR.
    // Each key raises exactly one selection event.
    ostiv::test::HeldKeys held(key == VK_RIGHT ? std::initializer_list<BYTE>{VK_CONTROL}
                                               : std::initializer_list<BYTE>{});
    ostiv::test::PostKey(view, key);
    win::ProcessPendingEvents(TestApp());
  }
  EXPECT_EQ(core.events, (std::vector<EVENTID>{uia::kTextSelectionChangedEvent,
                                               uia::kTextSelectionChangedEvent}));
  EXPECT_EQ(win::Selection(box).start, 11u);
  core.events.clear();
  ::SendMessageW(view, WM_CHAR, L'x', 1);
  // An edit raises text-changed before selection-changed, and undo raises them in the same order.
  EXPECT_EQ(core.events, (std::vector<EVENTID>{uia::kTextChangedEvent,
                                               uia::kTextSelectionChangedEvent}));
  core.events.clear();
  ::SendMessageW(view, WM_UNDO, 0, 0);
  EXPECT_EQ(core.events, (std::vector<EVENTID>{uia::kTextChangedEvent,
                                               uia::kTextSelectionChangedEvent}));
}

// ---- MSAA ---------------------------------------------------------------------------------

std::vector<DWORD>* g_winEvents = nullptr;
// The WinEvent callback gets no context pointer, so the list to fill and the window to watch are
// globals, set by the test and cleared before it ends.
HWND g_winEventWindow = nullptr;

// Only events about the view's client object or its caret object itself are kept. Caret events get
// the 0x10000000 bit, so both kinds can sit in one list and still be told apart.
void CALLBACK RecordWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                             DWORD, DWORD) {
  if (g_winEvents && hwnd == g_winEventWindow && child == CHILDID_SELF &&
      (object == OBJID_CLIENT || object == OBJID_CARET)) {
    g_winEvents->push_back(object == OBJID_CARET ? event | 0x10000000 : event);
  }
}

struct MsaaTest : TextViewAccessTest {
  // The platform's IAccessible for the view's client area.
  Ref<IAccessible> Object() {
    Ref<IAccessible> object;
    EXPECT_EQ(::AccessibleObjectFromWindow(view, OBJID_CLIENT, __uuidof(IAccessible),
                                           reinterpret_cast<void**>(object.Out())),
              S_OK);
    return object;
  }
};

// No Make here, so the view keeps the accessibility the program gave it, with no recorder
// involved.
TEST_F(MsaaTest, TheBoxIsANamedTextWithItsValueAndState) {
  // The platform's path alone: the view's own accessibility, as the program makes it.
  win::TextBoxOptions options = RunOnBoxOptions();
  box = win::AddTextBox(window, options);
  view = win::test::HandleOf(box);
  win::SetText(box, kText);
  win::SetAccessibleName(box, u"Document");
  win::SetFocus(box);
  ShowAndPaint();
  ASSERT_TRUE(ostiv::test::DeliverUntil([this] { return ::GetFocus() == view; }));
  Ref<IAccessible> object = Object();
  ASSERT_NE(object.p, nullptr);
  VARIANT role;
  ASSERT_EQ(object->get_accRole(Self(), &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  BSTR text = nullptr;
  ASSERT_EQ(object->get_accName(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Document");
  ASSERT_EQ(object->get_accValue(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), kText);
  VARIANT state;
  ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSABLE);
  EXPECT_FALSE(state.lVal & STATE_SYSTEM_READONLY);
  // Where it is comes from the platform's object: the client area, on the screen.
  LONG left = 0, top = 0, width = 0, height = 0;
  // The location is the client rectangle in screen coordinates: its origin from ClientToScreen and
  // its size from GetClientRect.
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Self()), S_OK);
  RECT client{};
  ::GetClientRect(view, &client);
  POINT origin{0, 0};
  ::ClientToScreen(view, &origin);
  EXPECT_EQ(left, origin.x);
  EXPECT_EQ(top, origin.y);
  EXPECT_EQ(width, client.right);
  EXPECT_EQ(height, client.bottom);

  ::SendMessageW(view, EM_SETREADONLY, TRUE, 0);
  ASSERT_EQ(object->get_accState(Self(), &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
}

TEST_F(MsaaTest, AnUnnamedBoxTakesTheNameOfItsLabel) {
  win::LabelOptions label;
  label.caption = u"&Notes:";
  label.rect = {120, 0, 2000, 100};
  win::Label* notes = win::AddLabel(window, label);
  box = win::AddTextBox(window, RunOnBoxOptions());
  view = win::test::HandleOf(box);
  // The box has no name of its own. The label's caption gives it one, with the access-key
  // ampersand dropped: "&Notes:" gives "Notes:".
  win::SetLabelFor(notes, box);
  BSTR text = nullptr;
  ASSERT_EQ(Object()->get_accName(Self(), &text), S_OK);
  EXPECT_EQ(Take(text), u"Notes:");
}

TEST_F(MsaaTest, FocusEditsAndCaretMovesSendTheirEvents) {
  std::vector<DWORD> events;
  win::TextBoxOptions options = RunOnBoxOptions();
  box = win::AddTextBox(window, options);
  view = win::test::HandleOf(box);
  win::SetText(box, kText);
  g_winEvents = &events;
  g_winEventWindow = view;
  // The hook covers events from EVENT_OBJECT_FOCUS to 0x8014 raised by this process.
  // Out-of-context callbacks arrive through this thread's message queue, which is why the checks
  // below wait in DeliverUntil.
  const HWINEVENTHOOK hook =
      ::SetWinEventHook(EVENT_OBJECT_FOCUS, 0x8014, nullptr, RecordWinEvent,
                        ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const auto seen = [&](DWORD event) {
    return std::count(events.begin(), events.end(), event) > 0;
  };
  win::SetFocus(box);
  ShowAndPaint();
  EXPECT_TRUE(ostiv::test::DeliverUntil([&] { return seen(EVENT_OBJECT_FOCUS); }));
  events.clear();
  ::SendMessageW(view, EM_SETSEL, 6, 11);
  EXPECT_TRUE(ostiv::test::DeliverUntil([&] { return seen(0x8014); }))
      << "text selection changed";
  EXPECT_TRUE(ostiv::test::DeliverUntil(
      [&] { return seen(EVENT_OBJECT_LOCATIONCHANGE | 0x10000000); }))
      << "the caret's location changed";
  events.clear();
  ::SendMessageW(view, WM_CHAR, L'x', 1);
  EXPECT_TRUE(ostiv::test::DeliverUntil([&] { return seen(EVENT_OBJECT_VALUECHANGE); }));
  ::UnhookWinEvent(hook);
  g_winEvents = nullptr;
  // The system caret stands where the view draws the caret.
  POINT caret{};
  // The system caret must stand at the view's drawn caret point, in client coordinates.
  ASSERT_TRUE(::GetCaretPos(&caret));
  const POINT drawn = TextViewOf(view)->CaretPoint();
  EXPECT_EQ(caret.x, drawn.x);
  EXPECT_EQ(caret.y, drawn.y);
}

// ---- Wine's UI Automation client ------------------------------------------------------------

// The client asks from a thread of its own, as a screen reader asks from its process: the
// core sends the window WM_GETOBJECT and calls the provider on the window's thread, which
// meanwhile delivers its messages. Wine 8's client reads an element's own properties only:
// it has no UiaGetPatternProvider (calling it aborts the process) and answers a pattern's
// properties (the Value pattern's value) with E_NOTIMPL, so the patterns are read through
// their interfaces above.
TEST_F(TextViewAccessTest, TheSystemsClientReadsTheElement) {
  win::TextBoxOptions options = RunOnBoxOptions();
  box = win::AddTextBox(window, options);
  view = win::test::HandleOf(box);
  win::SetText(box, kText);
  win::SetAccessibleName(box, u"Document");
  HMODULE core = ::LoadLibraryW(L"uiautomationcore.dll");
  // The test is skipped on a system without the UI Automation core library.
  if (!core) GTEST_SKIP() << "no UI Automation on this system";
  using NodeFromHandle = HRESULT WINAPI(HWND, void**);
  using GetPropertyValue = HRESULT WINAPI(void*, PROPERTYID, VARIANT*);
  using NodeRelease = BOOL WINAPI(void*);
  auto* fromHandle = reinterpret_cast<NodeFromHandle*>(
      reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaNodeFromHandle")));
  auto* property = reinterpret_cast<GetPropertyValue*>(
      reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaGetPropertyValue")));
  auto* release = reinterpret_cast<NodeRelease*>(
      reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaNodeRelease")));
  ASSERT_TRUE(fromHandle && property && release);

  struct Answers {
    HRESULT node = E_FAIL;
    HRESULT name = E_FAIL;
    HRESULT type = E_FAIL;
    std::u16string nameText;
    VARTYPE typeKind = VT_EMPTY;
    LONG typeValue = 0;
    std::atomic<bool> done{false};
  };
  // Shared with the client thread so the Answers stay alive for it even if that thread is detached
  // below.
  auto answers = std::make_shared<Answers>();
  // The view's handle is copied into the thread. The window's thread must keep delivering messages
  // meanwhile, because the core sends WM_GETOBJECT to it and calls the provider there.
  std::thread client([answers, fromHandle, property, release, view = view] {
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    void* node = nullptr;
    answers->node = fromHandle(view, &node);
    if (SUCCEEDED(answers->node) && node) {
      VARIANT value;
      ::VariantInit(&value);
      answers->name = property(node, 30005, &value);
      if (value.vt == VT_BSTR) answers->nameText = Take(value.bstrVal);
      ::VariantInit(&value);
      answers->type = property(node, 30003, &value);
      answers->typeKind = value.vt;
      answers->typeValue = value.lVal;
      release(node);
    }
    ::CoUninitialize();
    answers->done = true;
  });
  // The loop delivers the App's events every 5 ms until the client is done or 20 s have passed.
  const DWORD until = ::GetTickCount() + 20'000;
  while (!answers->done && ::GetTickCount() < until) {
    win::ProcessPendingEvents(TestApp());
    ::Sleep(5);
  }
  if (!answers->done) {
    // A client that never answers is detached rather than joined, so the test fails instead of
    // hanging.
    client.detach();
    FAIL() << "the client had no answer within 20 s";
  }
  client.join();
  ASSERT_EQ(answers->node, S_OK);
  EXPECT_EQ(answers->name, S_OK);
  EXPECT_EQ(answers->nameText, u"Document");
  EXPECT_EQ(answers->type, S_OK);
  EXPECT_EQ(answers->typeKind, VT_I4);
  EXPECT_EQ(answers->typeValue, uia::kDocumentControlType);
}

// While Open, Save or Print works, an assistive program's new value is refused, with the sign of
// a typed key, through either interface: the text the work's result replaces stays as it is.
TEST_F(MsaaTest, WhileLongWorkRunsSettingTheValueIsRefusedWithTheSign) {
  Make(kText);
  Ref<IAccessible> object = Object();
  ASSERT_NE(object.p, nullptr);
  // While the long work runs, a UI Automation SetValue fails with kElementNotEnabled and shows the
  // refusal, and MSAA's put_accValue fails with E_ACCESSDENIED. The text is kText both during the
  // work and after it.
  ostiv::test::DuringLongWork(window, [&] {
    EXPECT_EQ(Value()->SetValue(L"by UI Automation"), uia::kElementNotEnabled);
    EXPECT_TRUE(ostiv::test::RefusalShown());
    BSTR value = ::SysAllocString(L"by MSAA");
    EXPECT_EQ(object->put_accValue(Self(), value), E_ACCESSDENIED);
    ::SysFreeString(value);
    EXPECT_EQ(win::Text(box), kText);
  });
  EXPECT_EQ(win::Text(box), kText);
  // Once the work is over, setting the value works again.
  ASSERT_EQ(Value()->SetValue(L"afterwards"), S_OK);
  EXPECT_EQ(win::Text(box), u"afterwards");
}

}  // namespace
