#pragma once
// The system's default printer as a program prints on it: text items, one per line, a font
// size for the items that follow, and the end of the document, which hands the job over.
// A record of three calls, so that a test or another platform can put its own printer in.

#include <functional>
#include <string>
#include <string_view>

#include "window/app.h"
#include "window/platform_error.h"

namespace win {

// Numbers of the PlatformError that endDoc throws.
inline constexpr int kPrinterErrorNumber = 482;           // the printer failed or refused the job
inline constexpr int kNoDefaultPrinterErrorNumber = 484;  // no default printer to print on

struct Printer {
  // Adds one print item: the text, then a new line. Line breaks inside it (CR LF, LF or CR)
  // start new lines; lines longer than the page wraps them. Never throws.
  std::function<void(std::u16string_view text)> print;
  // Sets the font size, in points, of the items printed after this call. Never throws.
  std::function<void(double points)> setFontSize;
  // Lays out the items on pages and sends them as one job; afterwards the printer starts a
  // new, empty document in its default font. Without items nothing is sent.
  // Throws PlatformError when there is no default printer or the job does not reach it; the
  // items are dropped either way.
  std::function<void()> endDoc;
};

// The system's default print queue, looked up afresh by every endDoc. jobName names the job in
// the queue. The App draws the pages and must outlive the printer.
Printer DefaultPrinter(App& app, std::u16string jobName);

}  // namespace win
