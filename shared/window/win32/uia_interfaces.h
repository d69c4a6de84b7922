/*
 * These are COM interfaces written as abstract structs that derive from IUnknown and have
 * STDMETHODCALLTYPE pure virtual methods, so the compiler's vtable gives the layout clients call
 * through. The order of declaration is the slot order: moving, adding or removing a method shifts
 * every later slot, and clients would then call the wrong method. ITextProvider2 extends
 * ITextProvider by appending two slots. The GUIDs are matched in QueryInterface, and the numeric
 * constants are used for properties, patterns, events, control types and error results.
 */
#pragma once
// The UI Automation text and value interfaces a provider implements, and the identifiers it
// answers with. The mingw-w64 headers this build uses declare the element interfaces but not
// these, so they are declared here from their documented shape: the methods in vtable order,
// the interface identifiers and the numeric identifiers as UI Automation defines them. Only
// the layout matters to a client: nothing here is linked against the platform.

#include <windows.h>

#include <oleacc.h>
#include <uiautomationcore.h>

namespace win::win32::uia {

// These values cross COM as ints, so the int base and the explicit starting values keep them equal
// to the numbers clients send. Each later enumerator is one more than the one before it.
enum class TextUnit : int { Character = 0, Format, Word, Line, Paragraph, Page, Document };
enum class Endpoint : int { Start = 0, End = 1 };
enum class SupportedTextSelection : int { None = 0, Single = 1, Multiple = 2 };

// The point is passed by value in screen coordinates. RangeFromPoint converts it with
// ScreenToClient after truncating each double to LONG.
struct Point {
  double x;
  double y;
};

// {5347ad7b-c355-46f8-aff5-909033582f63}
inline constexpr GUID kIidTextRangeProvider = {
    0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};
// {3589c92c-63f3-4367-99bb-ada653b77cf2}
inline constexpr GUID kIidTextProvider = {
    0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
// {0dc5e6ed-3e16-4bf1-8f9a-a979878bc195}
inline constexpr GUID kIidTextProvider2 = {
    0x0dc5e6ed, 0x3e16, 0x4bf1, {0x8f, 0x9a, 0xa9, 0x79, 0x87, 0x8b, 0xc1, 0x95}};
// {c7935180-6fb3-4201-b174-7df73adbf64a}
inline constexpr GUID kIidValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
// {d6dd68d1-86fd-4332-8666-9abedea2d24c}
inline constexpr GUID kIidRawElementProviderSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};

// Range objects implement this interface. Its slots follow the declaration order here.
struct ITextRangeProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(Endpoint endpoint, ITextRangeProvider* target,
                                                     Endpoint targetEndpoint, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                  BOOL backward, ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                             ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                      VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(Endpoint endpoint, TextUnit unit, int count,
                                                       int* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(Endpoint endpoint,
                                                        ITextRangeProvider* target,
                                                        Endpoint targetEndpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) = 0;
};

// The text provider's six methods come in this slot order, and ITextProvider2 adds its slots after
// them.
struct ITextProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                                   ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(Point screen, ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* result) = 0;
};

// Deriving keeps ITextProvider's slots first, so one ITextProvider2 pointer answers queries for
// either interface.
struct ITextProvider2 : ITextProvider {
  virtual HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple* annotation,
                                                        ITextRangeProvider** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, ITextRangeProvider** result) = 0;
};

// The Value pattern's three methods, in slot order.
struct IValueProvider : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* result) = 0;
};

// Identifiers the headers above do not all define (the header of the core's functions does not
// compile as C++ in this mingw-w64).
inline constexpr LONG kRootObjectId = -25;
// The text view's provider returns kElementNotEnabled when SetValue is refused, and
// kElementNotAvailable for every call once the subject is no longer alive.
inline constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
// These are of the EVENTID type that UiaFunctions' event function takes.
inline constexpr EVENTID kFocusChangedEvent = 20005;
inline constexpr EVENTID kTextSelectionChangedEvent = 20014;
inline constexpr EVENTID kTextChangedEvent = 20015;
// GetPropertyValue answers kValueIsReadOnlyProperty from the view's read-only state.
inline constexpr PROPERTYID kValueIsReadOnlyProperty = 30046;
inline constexpr PROPERTYID kValueValueProperty = 30045;
// GetPropertyValue reports kDocumentControlType as the element's control type.
inline constexpr CONTROLTYPEID kDocumentControlType = 50030;
inline constexpr TEXTATTRIBUTEID kIsReadOnlyAttribute = 40015;
inline constexpr TEXTATTRIBUTEID kFontNameAttribute = 40005;

}  // namespace win::win32::uia
