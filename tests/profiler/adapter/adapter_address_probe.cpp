// Prints what the profiler would show for the adapter address, as one line, so that tests can
// run it inside a network namespace they built.

#include <cstdio>
#include <string>

#include "adapter/module1.h"

int main() {
  const std::u16string text = Module1::ReadAdapterAddress();
  std::string line;
  for (const char16_t unit : text) {
    // The address is hex digits and spaces; anything else is a fault worth failing on.
    if (unit >= 0x80) {
      std::fprintf(stderr, "non-ASCII character U+%04X in the address text\n",
                   static_cast<unsigned>(unit));
      return 1;
    }
    line += static_cast<char>(unit);
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
