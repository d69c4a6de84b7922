#pragma once
// A failed platform operation, as the standard error message reports it: a number and a
// description. Services throw it; the command that called them catches it and shows it once.

#include <string>

namespace win {

struct PlatformError {
  int number = 0;
  std::u16string description;
};

}  // namespace win
