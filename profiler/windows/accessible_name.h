#pragma once
// What a screen reader should announce for a caption: the text as shown, without the "&" that
// marks the access key ("&&" shows, and so reads, as one "&").

#include <string>
#include <string_view>

namespace profiler {

std::u16string WithoutAccessKey(std::u16string_view caption);

}  // namespace profiler
