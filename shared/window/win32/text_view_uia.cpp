/*
 * One COM object serves as the text view's UI Automation element, answering its properties, the
 * Text pattern and the Value pattern from a shared UiaSubject. Every call that reads the view
 * first checks the subject's alive flag and answers kElementNotAvailable once it is false, so
 * clients may keep the object past the view's end. Text ranges are made by NewTextRange over the
 * same subject, with this object as their enclosing element. ValueText gives other callers the
 * same capped text that get_Value returns.
 */
#include "text_view_uia.h"

#include "com_object.h"
#include "text_range_uia.h"

namespace win::win32 {

namespace {

// The pattern and property identifiers are compared against what GetPatternProvider and
// GetPropertyValue are asked for.
constexpr PATTERNID kValuePattern = 10002;
constexpr PATTERNID kTextPattern = 10014;
constexpr PATTERNID kTextPattern2 = 10024;
constexpr PROPERTYID kControlTypeProperty = 30003;
constexpr PROPERTYID kNameProperty = 30005;
constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
constexpr PROPERTYID kIsPasswordProperty = 30019;
constexpr PROPERTYID kIsTextPatternAvailableProperty = 30040;
constexpr PROPERTYID kIsValuePatternAvailableProperty = 30043;

void SetBool(VARIANT* result, bool value) {
  result->vt = VT_BOOL;
  // VARIANT_TRUE is -1 rather than 1, so a bool cannot be stored in boolVal directly.
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A single object implements all three interfaces and shares the subject with every range it hands
// out.
class TextViewProvider final
    : public ComObject<IRawElementProviderSimple, uia::ITextProvider2, uia::IValueProvider> {
 public:
  explicit TextViewProvider(std::shared_ptr<UiaSubject> subject) : subject_(std::move(subject)) {}
  // IUnknown, once for the three interfaces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IUnknown resolves to the IRawElementProviderSimple pointer, so every query for IUnknown
    // yields the same identity.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::kIidRawElementProviderSimple))
      return Hand(static_cast<IRawElementProviderSimple*>(this), out);
    // Both text provider identifiers get the ITextProvider2 pointer, which also serves as
    // ITextProvider because ITextProvider2 begins with ITextProvider's methods.
    if (IsEqualIID(iid, uia::kIidTextProvider) || IsEqualIID(iid, uia::kIidTextProvider2))
      return Hand(static_cast<uia::ITextProvider2*>(this), out);
    if (IsEqualIID(iid, uia::kIidValueProvider))
      return Hand(static_cast<uia::IValueProvider*>(this), out);
    return Refuse(out);
  }

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* result) override {
    if (!result) return E_POINTER;
    // Calls come through COM to the window's thread, where the view lives.
    *result = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                           ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    if (pattern == kTextPattern || pattern == kTextPattern2) {
      *result = static_cast<uia::ITextProvider2*>(this);
    } else if (pattern == kValuePattern) {
      *result = static_cast<uia::IValueProvider*>(this);
    } else {
      // An unsupported pattern is answered with a null provider and S_OK, which tells the client
      // the pattern is absent.
      return S_OK;
    }
    // The caller gets its own reference to the pattern object it receives.
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* result) override {
    if (!result) return E_POINTER;
    ::VariantInit(result);
    if (!subject_->alive) return uia::kElementNotAvailable;
    const TextViewAccess& access = subject_->access;
    switch (property) {
      case kControlTypeProperty:
        result->vt = VT_I4;
        result->lVal = uia::kDocumentControlType;
        break;
      case kNameProperty:
        return AnswerWithoutThrowing([&] {
          // A view without a name function reports an empty name.
          const std::u16string name = access.name ? access.name() : std::u16string();
          result->vt = VT_BSTR;
          result->bstrVal = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name.data()),
                                                static_cast<UINT>(name.size()));
          return S_OK;
        });
      case kHasKeyboardFocusProperty:
        SetBool(result, ::GetFocus() == access.hwnd);
        break;
      case kIsKeyboardFocusableProperty:
      case kIsTextPatternAvailableProperty:
      case kIsValuePatternAvailableProperty:
        SetBool(result, true);
        break;
      case kIsPasswordProperty:
        SetBool(result, false);
        break;
      case uia::kValueIsReadOnlyProperty:
        SetBool(result, access.readOnly());
        break;
      // Other properties stay VT_EMPTY from VariantInit with S_OK, leaving them to UI Automation's
      // defaults.
      default:
        break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_HostRawElementProvider(IRawElementProviderSimple** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    // Without a host function, for example where the core was not found, no host provider is given
    // and the call still succeeds.
    if (!subject_->uia.hostProviderFromHwnd) return S_OK;
    return subject_->uia.hostProviderFromHwnd(subject_->access.hwnd, result);
  }

  // ITextProvider
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    const text::Range selection = subject_->access.selection();
    *result = RangeArray({Range(selection.start, selection.End())});
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    const TextViewAccess& access = subject_->access;
    const text::TextBuffer& buffer = access.buffer();
    RECT client{};
    ::GetClientRect(access.hwnd, &client);
    // The line height is kept at least 1 so the division below cannot be by zero.
    const int height = std::max(1, access.lineHeight());
    const std::size_t first = std::min(access.firstVisibleLine(), buffer.LineCount() - 1);
    // A line partly shown counts as shown.
    const auto shown =
        static_cast<std::size_t>(std::max<LONG>(1, (client.bottom + height - 1) / height));
    const std::size_t last = std::min(buffer.LineCount() - 1, first + shown - 1);
    *result = RangeArray({Range(buffer.LineStart(first), buffer.LineEnd(last))});
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  // The view has no embedded objects.
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                           uia::ITextRangeProvider** result) override {
    (void)child;
    if (!result) return E_POINTER;
    *result = nullptr;
    return subject_->alive ? E_INVALIDARG : uia::kElementNotAvailable;
  }
  HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::Point screen,
                                           uia::ITextRangeProvider** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    POINT point{static_cast<LONG>(screen.x), static_cast<LONG>(screen.y)};
    ::ScreenToClient(subject_->access.hwnd, &point);
    // The client point is turned into a text offset, and the answer is an empty range there.
    const std::size_t offset = subject_->access.offsetAt(point);
    *result = Range(offset, offset);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    *result = Range(0, subject_->access.buffer().Length());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_SupportedTextSelection(uia::SupportedTextSelection* result) override {
    if (!result) return E_POINTER;
    *result = uia::SupportedTextSelection::Single;
    return S_OK;
  }

  // ITextProvider2
  HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple* annotation,
                                                uia::ITextRangeProvider** result) override {
    (void)annotation;
    if (!result) return E_POINTER;
    *result = nullptr;
    return subject_->alive ? E_INVALIDARG : uia::kElementNotAvailable;
  }
  HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive,
                                          uia::ITextRangeProvider** result) override {
    if (!isActive || !result) return E_POINTER;
    *isActive = FALSE;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    *isActive = ::GetFocus() == subject_->access.hwnd;
    const std::size_t caret = subject_->access.caret();
    *result = Range(caret, caret);
    return S_OK;
  }

  // IValueProvider
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override {
    if (!subject_->alive) return uia::kElementNotAvailable;
    // A read-only view refuses any new value before it is touched.
    if (subject_->access.readOnly()) return uia::kElementNotEnabled;
    const auto* units = reinterpret_cast<const char16_t*>(value);
    return AnswerWithoutThrowing([&] {
      // A null value replaces the text with nothing. A false from replaceAll is reported as not
      // enabled.
      return subject_->access.replaceAll(units ? std::u16string_view(units) : std::u16string_view())
                 ? S_OK
                 : uia::kElementNotEnabled;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!subject_->alive) return uia::kElementNotAvailable;
    const text::TextBuffer& buffer = subject_->access.buffer();
    *result = TextOf(buffer, 0, std::min(buffer.Length(), kValueLimit));
    return *result ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* result) override {
    if (!result) return E_POINTER;
    *result = TRUE;
    if (!subject_->alive) return uia::kElementNotAvailable;
    *result = subject_->access.readOnly();
    return S_OK;
  }

 private:
  // Each range refers to this object as its element and carries the shared subject, so it sees the
  // same alive flag.
  uia::ITextRangeProvider* Range(std::size_t start, std::size_t end) {
    return NewTextRange(subject_, static_cast<IRawElementProviderSimple*>(this), start, end);
  }

  std::shared_ptr<UiaSubject> subject_;
};

}  // namespace

IRawElementProviderSimple* NewTextViewProvider(std::shared_ptr<UiaSubject> subject) {
  return new TextViewProvider(std::move(subject));
}

std::u16string ValueText(const text::TextBuffer& buffer) {
  // This uses the same cap as get_Value but returns a std::u16string instead of a BSTR.
  return buffer.Text({0, std::min(buffer.Length(), kValueLimit)});
}

}  // namespace win::win32
