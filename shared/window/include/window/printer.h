#pragma once
// The system's default printer as a program prints on it: text items, one per line, a font
// size for the items that follow, and the end of the document, which hands the job over.
// A record of three calls, so that a test or another platform can put its own printer in.
// None of the calls touches a window, so a program may make them on a thread other than the
// window thread (one thread at a time), as it does with a long document to keep its window
// painting.

#include <functional>
#include <string>
#include <string_view>

#include "text/text_buffer.h"
#include "window/app.h"
#include "window/platform_error.h"

namespace win {

// Numbers of the PlatformError that endDoc throws.
inline constexpr int kPrinterErrorNumber = 482;           // the printer failed or refused the job
inline constexpr int kNoDefaultPrinterErrorNumber = 484;  // no default printer to print on

// Hands a text over in consecutive stretches (as a text box's snapshot reads out) and returns
// false when the visitor stopped it.
using TextReader = std::function<bool(const text::ChunkVisitor& visitor)>;

struct Printer {
  // Adds one print item: the text, then a new line. Line breaks inside it (CR LF, LF or CR)
  // start new lines; lines longer than the page wraps them. Never throws.
  std::function<void(std::u16string_view text)> print;
  // The same item, its text handed over in stretches by read, so that a document too large to
  // copy whole reaches the pages without one copy of all of it. The printer may keep read and
  // call it as late as within endDoc (on endDoc's thread), so read and whatever it reads must
  // stay valid until endDoc returns or the printer is gone; endDoc lets go of it either way.
  // A CR LF or a surrogate pair may be cut between two stretches. May be left empty; PrintText
  // then joins the stretches for print.
  std::function<void(const TextReader& read)> printInStretches;
  // Sets the font size, in points, of the items printed after this call. Never throws.
  std::function<void(double points)> setFontSize;
  // Lays out the items on pages and sends them as one job; afterwards the printer starts a
  // new, empty document in its default font. Without items nothing is sent.
  // Throws PlatformError when there is no default printer or the job does not reach it, and
  // passes on what a reader throws (the pages drawn until then may still print); the items are
  // dropped either way.
  std::function<void()> endDoc;
  // Asks an endDoc that runs on another thread to stop as soon as it can; that endDoc then
  // throws PrintCancelled, and what it had sent may be withdrawn or still print. Every wait for
  // the print server gives up within seconds of it. A cancel belongs to one document, from its
  // first item until its endDoc ends; one made at any other time (after its job ended) is
  // dropped. Empty where the printer cannot be stopped.
  std::function<void()> cancel;
};

// What endDoc throws once cancel was called: the user chose to stop, so there is nothing to
// report.
struct PrintCancelled {};

// One print item from a reader, through printInStretches where the printer has it; otherwise
// the stretches are joined and read is called only within this call.
inline void PrintText(const Printer& printer, const TextReader& read) {
  if (printer.printInStretches) {
    printer.printInStretches(read);
    return;
  }
  std::u16string text;
  read([&text](std::u16string_view stretch) {
    text += stretch;
    return true;
  });
  printer.print(text);
}

// The system's default print queue, looked up afresh by every endDoc. jobName names the job in
// the queue. The App must outlive the printer (on Linux it draws the pages).
Printer DefaultPrinter(App& app, std::u16string jobName);

}  // namespace win
