/*
 * Connects a text view to UI Automation and MSAA. The constructor fills a shared subject with the
 * view's face and sets MSAA overrides whose lambdas read the view through it. The UIA provider is
 * made lazily, on the first root-object request or event. The view's notifications become
 * WinEvents, plus UIA events raised only while clients listen. The destructor cuts both objects
 * loose, so clients still holding them never reach the destroyed view.
 */
#include "text_view_accessibility.h"

namespace win::win32 {

namespace {

// Events the XP-era headers this build targets do not name; a system that does not know one
// passes it on to nobody.
constexpr DWORD kEventTextSelectionChanged = 0x8014;

}  // namespace

TextViewAccessibility::TextViewAccessibility(TextViewAccess access, UiaFunctions uia)
    : subject_(std::make_shared<UiaSubject>()), msaa_(std::make_shared<AccessibleOverrides>()) {
  subject_->access = std::move(access);
  subject_->uia = std::move(uia);
  // The lambdas hold the subject by shared pointer, not this, so an object a client keeps can
  // outlive this wrapper without dangling.
  const std::shared_ptr<UiaSubject> subject = subject_;
  AccessibleOverrides& msaa = *msaa_;
  msaa.role = ROLE_SYSTEM_TEXT;
  msaa.name = [subject] {
    return subject->access.name ? subject->access.name() : std::u16string();
  };
  msaa.value = [subject] { return ValueText(subject->access.buffer()); };
  msaa.stateAdded = [subject] {
    LONG state = STATE_SYSTEM_FOCUSABLE;
    if (subject->access.readOnly()) state |= STATE_SYSTEM_READONLY;
    if (::GetFocus() == subject->access.hwnd) state |= STATE_SYSTEM_FOCUSED;
    return state;
  };
  msaa.setValue = [subject](std::u16string_view value) -> HRESULT {
    if (subject->access.readOnly()) return E_ACCESSDENIED;
    return subject->access.replaceAll(value) ? S_OK : E_ACCESSDENIED;
  };
  // Starts from the current selection and caret, so a first SelectionMayHaveChanged with nothing
  // moved tells nothing.
  toldSelection_ = subject_->access.selection();
  toldCaret_ = subject_->access.caret();
}

TextViewAccessibility::~TextViewAccessibility() {
  const ::HWND hwnd = subject_->access.hwnd;
  subject_->alive = false;
  // Objects clients still hold answer from the platform's object alone from now on.
  *msaa_ = AccessibleOverrides{};
  if (provider_) {
    // The core lets go of what it was handed for the window.
    if (::IsWindow(hwnd)) subject_->uia.returnRawElementProvider(hwnd, 0, 0, nullptr);
    // UiaFunctions may lack disconnectProvider; then only this wrapper's reference is released.
    if (subject_->uia.disconnectProvider) subject_->uia.disconnectProvider(provider_);
    provider_->Release();
  }
  // The view's functions go with the view; a client's later call finds `alive` false first.
  subject_->access = TextViewAccess{};
  // Keeps only the handle, which needs no live view.
  subject_->access.hwnd = hwnd;
}

IRawElementProviderSimple* TextViewAccessibility::Provider() {
  if (!provider_) provider_ = NewTextViewProvider(subject_);
  return provider_;
}

std::optional<LRESULT> TextViewAccessibility::OnGetObject(WPARAM wParam, LPARAM lParam) {
  // Takes the low 32 bits of lParam as a signed LONG, so negative object ids compare as the
  // platform sends them.
  const auto object = static_cast<LONG>(static_cast<DWORD>(lParam));
  if (object == uia::kRootObjectId) {
    if (!subject_->uia.Available()) return std::nullopt;
    return subject_->uia.returnRawElementProvider(subject_->access.hwnd, wParam, lParam,
                                                  Provider());
  }
  // Any other object id goes to the MSAA overrides.
  return AnswerClientObject(subject_->access.hwnd, wParam, lParam, msaa_);
}

bool TextViewAccessibility::Listening() const {
  const UiaFunctions& uia = subject_->uia;
  if (!uia.raiseAutomationEvent) return false;
  // Without a listener check, events are always raised; with one, only while some client listens.
  return !uia.clientsAreListening || uia.clientsAreListening();
}

void TextViewAccessibility::Raise(EVENTID event) {
  if (Listening()) subject_->uia.raiseAutomationEvent(Provider(), event);
}

void TextViewAccessibility::FocusGained() {
  ::NotifyWinEvent(EVENT_OBJECT_FOCUS, subject_->access.hwnd, OBJID_CLIENT, CHILDID_SELF);
  Raise(uia::kFocusChangedEvent);
}

void TextViewAccessibility::TextChanged() {
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, subject_->access.hwnd, OBJID_CLIENT, CHILDID_SELF);
  Raise(uia::kTextChangedEvent);
}

void TextViewAccessibility::SelectionMayHaveChanged() {
  const TextViewAccess& access = subject_->access;
  const text::Range selection = access.selection();
  const std::size_t caret = access.caret();
  // Both must match to stay quiet: a caret that moves while the range stays the same is still
  // told.
  if (selection == toldSelection_ && caret == toldCaret_) return;
  toldSelection_ = selection;
  toldCaret_ = caret;
  ::NotifyWinEvent(kEventTextSelectionChanged, access.hwnd, OBJID_CLIENT, CHILDID_SELF);
  // Screen readers and magnifiers of Windows XP follow the caret by this event of its object.
  ::NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, access.hwnd, OBJID_CARET, CHILDID_SELF);
  Raise(uia::kTextSelectionChangedEvent);
}

void TextViewAccessibility::ReadOnlyChanged() {
  ::NotifyWinEvent(EVENT_OBJECT_STATECHANGE, subject_->access.hwnd, OBJID_CLIENT, CHILDID_SELF);
  const UiaFunctions& uia = subject_->uia;
  // The UIA change event needs the old value too, taken as the opposite of the state just set.
  if (!uia.raisePropertyChangedEvent || !Listening()) return;
  VARIANT before;
  VARIANT after;
  ::VariantInit(&before);
  ::VariantInit(&after);
  const bool readOnly = subject_->access.readOnly();
  before.vt = after.vt = VT_BOOL;
  // Turning read-only on gives before VARIANT_FALSE and after VARIANT_TRUE.
  before.boolVal = readOnly ? VARIANT_FALSE : VARIANT_TRUE;
  after.boolVal = readOnly ? VARIANT_TRUE : VARIANT_FALSE;
  uia.raisePropertyChangedEvent(Provider(), uia::kValueIsReadOnlyProperty, before, after);
}

}  // namespace win::win32
