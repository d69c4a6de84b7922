/*
 * Copies the caption, dropping each '&' but keeping the character after it, so "&&" gives "&" and
 * a trailing lone '&' vanishes.
 */
#include "accessible_name.h"

namespace profiler {

std::u16string WithoutAccessKey(std::u16string_view caption) {
  std::u16string shown;
  shown.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 < caption.size()) ++i;
      else continue;
    }
    shown.push_back(caption[i]);
  }
  return shown;
}

}  // namespace profiler
