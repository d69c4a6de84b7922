#pragma once
// Work that may take a while (reading, writing or printing a large document), run off the
// window thread so that the program's windows keep painting meanwhile.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "window/window.h"

namespace win {

// How long work runs before its progress dialog appears; quicker work shows nothing.
inline constexpr std::chrono::milliseconds kProgressDelay{300};

// The work tells how far it has got, in any unit it likes (bytes, lines). Safe to call from
// the work's thread, as often as it likes. Until it is called, the dialog shows only that
// the work goes on.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Runs `work` on a thread of its own and returns on the window thread once it has ended.
// Meanwhile the program's windows keep painting and take no input (keys, clicks, close boxes);
// events already queued for the window thread, such as Post's calls, still run. After
// kProgressDelay a progress dialog with the program's caption, owned by `owner`, shows `what`
// and the progress reported; it goes when the work ends. Whatever the work throws is thrown
// again from here.
// The work must not touch a window or a control: it leaves its result where the caller can
// take it after the return (a variable both capture).
void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work);

}  // namespace win
