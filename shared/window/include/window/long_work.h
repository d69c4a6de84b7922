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
// Meanwhile the program's windows keep painting, and nothing the user does may change a text
// box under the work: keys, clicks and input into text boxes are refused with the sign of
// RefuseWhileWorking. What runs a command still reaches its handler (menu items and their
// shortcuts, access keys, clickable labels), and so does a window's close box (see
// OnCloseRequest): the program decides whether to refuse the command or keep it for later. A
// close handler that lets the owner go closes it under the work, which still ends and returns.
// Events already queued for the window thread, such as Post's calls, still run. After
// kProgressDelay a progress dialog with the program's caption, owned by `owner`, shows `what`
// and the progress reported; it goes when the work ends. Whatever the work throws is thrown
// again from here; a thread that cannot be started throws PlatformError 7 (out of memory)
// without running the work.
// The work must not touch a window or a control: it leaves its result where the caller can
// take it after the return (a variable both capture).
// With `cancel`, the progress dialog offers a Cancel button: pressed, it calls cancel once, on
// the window thread, and the dialog says that the work is being cancelled until the work ends,
// which it must soon do by itself (RunLongWork never abandons a running thread).
void RunLongWork(Window* owner, std::u16string_view what,
                 const std::function<void(const ProgressReport& report)>& work,
                 const std::function<void()>& cancel = {});

// What the progress dialog says once Cancel was pressed.
inline constexpr std::u16string_view kCancellingWork = u"Cancelling\u2026";

// The sign that something the user asked for was refused because long work runs: the progress
// dialog shows at once, saying that the program takes nothing until the work ends, and the
// platform's warning sound plays. Nothing happens when no long work runs for owner's program.
void RefuseWhileWorking(Window* owner);

// What the progress dialog adds once RefuseWhileWorking was called.
inline constexpr std::u16string_view kRefusedWhileWorking =
    u"Wait until this ends: nothing else can be done meanwhile.";

}  // namespace win
