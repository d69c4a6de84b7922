#pragma once
// What a text view gives screen readers: a UI Automation provider where the system has UI
// Automation, an MSAA object everywhere (Windows XP has only that), and the events each of them
// follows. The view answers WM_GETOBJECT through this and tells it of focus, edits and caret
// moves; it reaches the view only through the view's narrow face.

#include <windows.h>

#include <memory>
#include <optional>

#include "msaa_overlay.h"
#include "text_view_access.h"
#include "text_view_uia.h"
#include "uia_functions.h"

namespace win::win32 {

class TextViewAccessibility {
 public:
  TextViewAccessibility(TextViewAccess access, UiaFunctions uia);
  ~TextViewAccessibility();
  TextViewAccessibility(const TextViewAccessibility&) = delete;
  TextViewAccessibility& operator=(const TextViewAccessibility&) = delete;

  // The answer to WM_GETOBJECT; nothing for an object the view leaves to the platform.
  std::optional<LRESULT> OnGetObject(WPARAM wParam, LPARAM lParam);

  void FocusGained();
  void TextChanged();
  // Tells of a new selection or caret place; nothing if both are where they were last told.
  void SelectionMayHaveChanged();
  void ReadOnlyChanged();

 private:
  IRawElementProviderSimple* Provider();
  bool Listening() const;
  void Raise(EVENTID event);

  std::shared_ptr<UiaSubject> subject_;
  SharedOverrides msaa_;
  IRawElementProviderSimple* provider_ = nullptr;  // made on the first ask
  text::Range toldSelection_;
  std::size_t toldCaret_ = 0;
};

}  // namespace win::win32
