#pragma once
// The version-record fuzzers run each input under one of two code pages, chosen by the input:
// UTF-8, or the multibyte locale that tools/fuzz-all.sh compiles and names in OSTIV_FUZZ_LOCALE.

#include <cstdlib>

namespace ostiv::fuzz {

// Sets LC_ALL for what the input runs next; true when the other code page is in effect (it is
// only when asked for and when one was named).
inline bool UseCodePage(bool wantOther) {
  static const char* const otherLocale = [] {
    const char* name = std::getenv("OSTIV_FUZZ_LOCALE");
    return name != nullptr && *name != '\0' ? name : nullptr;
  }();
  const bool other = wantOther && otherLocale != nullptr;
  setenv("LC_ALL", other ? otherLocale : "C.UTF-8", 1);
  return other;
}

}  // namespace ostiv::fuzz
