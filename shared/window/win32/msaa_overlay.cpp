/*
 * Answers accessibility queries for a window's client area by wrapping the platform's standard
 * accessible object. AnswerClientObject builds a fresh AccessibleOverlay for each client-object
 * request. The overlay takes a few properties of the element itself from the overrides when they
 * are set, and hands every other call, including every call about a child, to the standard object.
 */
#include "msaa_overlay.h"

#include <string>

#include "com_object.h"
#include "mnemonic.h"

namespace win::win32 {

namespace {

// Only the element itself is overridden. A child identifier, or a VARIANT of any other type, goes
// to the standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The length is passed, so the text is copied as it stands, embedded nulls included. A failed
// allocation leaves *out null and reports E_OUTOFMEMORY.
HRESULT ToBstr(const std::u16string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Holds the one reference to the standard object that NewAccessibleOverlay obtained, and releases
// it in the destructor.
class AccessibleOverlay final : public ComObject<IAccessible> {
 public:
  AccessibleOverlay(IAccessible* standard, SharedOverrides overrides)
      : standard_(standard), overrides_(std::move(overrides)) {}
  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // IAccessible derives from IDispatch, so one pointer answers all three identifiers; any other
    // interface is refused.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, __uuidof(IAccessible))) {
      return Hand(static_cast<IAccessible*>(this), out);
    }
    return Refuse(out);
  }

  // IDispatch: the platform's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    return standard_->Invoke(id, iid, locale, flags, params, result, exception, badArgument);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
    return standard_->get_accChild(child, result);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // The client owns the new string. Without a name callback, the standard object's name stands.
    if (IsSelf(child) && overrides_->name) {
      return AnswerWithoutThrowing([&] { return ToBstr(overrides_->name(), name); });
    }
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (IsSelf(child) && overrides_->value) {
      return AnswerWithoutThrowing([&] { return ToBstr(overrides_->value(), value); });
    }
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (IsSelf(child) && overrides_->role) {
      if (!role) return E_POINTER;
      role->vt = VT_I4;
      role->lVal = *overrides_->role;
      return S_OK;
    }
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    // The standard state is the base: stateRemoved bits are cleared first, then the bits from
    // stateAdded() are set, so stateAdded() can put back a bit that stateRemoved takes out. With a
    // standard state of 0x14, stateRemoved 0x4 and stateAdded() returning 0x100, the client sees
    // 0x110. A failure, a child, or a state that is not VT_I4 passes through unchanged.
    const HRESULT result = standard_->get_accState(child, state);
    if (FAILED(result) || !IsSelf(child) || state->vt != VT_I4) return result;
    state->lVal &= ~overrides_->stateRemoved;
    if (!overrides_->stateAdded) return result;
    return AnswerWithoutThrowing([&] {
      state->lVal |= overrides_->stateAdded();
      return result;
    });
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (IsSelf(child) && overrides_->keyboardShortcut) {
      return AnswerWithoutThrowing([&] {
        const std::u16string keys = overrides_->keyboardShortcut();
        // No shortcut is reported as S_FALSE with a null string, not as an empty string.
        if (keys.empty()) {
          if (shortcut) *shortcut = nullptr;
          return S_FALSE;
        }
        return ToBstr(keys, shortcut);
      });
    }
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (IsSelf(child) && !overrides_->defaultAction.empty())
      return ToBstr(overrides_->defaultAction, action);
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (IsSelf(child) && overrides_->doDefaultAction) {
      return AnswerWithoutThrowing([&] {
        // A copy: the action may close the window, and the owner empty the overrides with it.
        const auto action = overrides_->doDefaultAction;
        action();
        return S_OK;
      });
    }
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    if (IsSelf(child) && overrides_->setValue) {
      // A null BSTR counts as the empty string. The length comes from SysStringLen rather than
      // from a terminator, so embedded nulls reach setValue, and its result is the client's
      // answer.
      const auto* units = reinterpret_cast<const char16_t*>(value);
      return AnswerWithoutThrowing([&] {
        return overrides_->setValue(units ? std::u16string_view(units, ::SysStringLen(value))
                                          : std::u16string_view());
      });
    }
    return standard_->put_accValue(child, value);
  }

 private:
  // The destructor is private, so no code outside the class hierarchy can delete the object
  // directly.
  ~AccessibleOverlay() override { standard_->Release(); }

  IAccessible* standard_;
  SharedOverrides overrides_;
};

}  // namespace

// Returns null, and creates nothing, when the platform gives no standard object for the client
// area. AnswerClientObject releases the returned reference once LresultFromObject has taken its
// own.
IAccessible* NewAccessibleOverlay(::HWND hwnd, SharedOverrides overrides) {
  IAccessible* standard = nullptr;
  if (FAILED(::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))) ||
      !standard) {
    return nullptr;
  }
  return new AccessibleOverlay(standard, std::move(overrides));
}

// Takes the wParam and lParam of an object request. The identifier is compared after truncating to
// 32 bits, so an lParam of 0xFFFFFFFC and one of 0xFFFFFFFFFFFFFFFC both read as OBJID_CLIENT,
// which is -4. It returns nullopt for any other object, or when no overlay can be built.
std::optional<LRESULT> AnswerClientObject(::HWND hwnd, WPARAM wParam, LPARAM lParam,
                                          const SharedOverrides& overrides) {
  // The object identifier is a 32-bit value, sign-extended or not depending on the sender.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return std::nullopt;
  IAccessible* object = NewAccessibleOverlay(hwnd, overrides);
  if (!object) return std::nullopt;
  const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, object);
  object->Release();
  return result;
}

// "&Open" gives "Alt+O". A caption with no marker, or with only "&&", gives the empty string.
std::u16string AccessKeyShortcut(std::u16string_view caption) {
  const wchar_t key = AccessKey(caption);
  if (key == 0) return {};
  return u"Alt+" + std::u16string(1, static_cast<char16_t>(key));
}

}  // namespace win::win32
