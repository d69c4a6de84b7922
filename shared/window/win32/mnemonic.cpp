#include "mnemonic.h"

#include <windows.h>

namespace win::win32 {

wchar_t AccessKeyCase(wchar_t character) {
  // CharUpperW takes a single character in the low word of its pointer argument.
  return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
      ::CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(character)))));
}

wchar_t AccessKey(std::u16string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') return AccessKeyCase(static_cast<wchar_t>(caption[i + 1]));
    ++i;  // "&&" shows one "&" and marks nothing
  }
  return 0;
}

std::u16string ShownCaption(std::u16string_view caption) {
  std::u16string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && ++i == caption.size()) break;
    shown.push_back(caption[i]);
  }
  return shown;
}

}  // namespace win::win32
