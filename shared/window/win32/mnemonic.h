#pragma once
// Captions with access keys: an "&" marks the next character, "&&" stands for one "&".

#include <string>
#include <string_view>

namespace win::win32 {

// The access key's character in upper case; 0 when the caption has none. Only the first
// marker counts, as the platform underlines only that one.
wchar_t AccessKey(std::u16string_view caption);

// The caption as it shows: without its markers, "&&" as one "&".
std::u16string ShownCaption(std::u16string_view caption);

// The character as the access keys compare it: upper case, by the platform's rules.
wchar_t AccessKeyCase(wchar_t character);

}  // namespace win::win32
