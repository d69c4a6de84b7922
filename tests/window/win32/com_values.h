#pragma once
// The COM values the accessibility tests hand over and take back.

#include <windows.h>

#include <oleauto.h>

#include <string>

namespace ostiv::test {

// An MSAA child identifier that names the object itself.
inline VARIANT Self() {
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// The string's text; the string is freed.
inline std::u16string Take(BSTR text) {
  std::u16string result(reinterpret_cast<const char16_t*>(text), ::SysStringLen(text));
  ::SysFreeString(text);
  return result;
}

}  // namespace ostiv::test
