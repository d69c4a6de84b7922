#pragma once
// The printer a job is drawn on, as a record of calls, so that tests can stand in for the
// system's print spooler; and the GDI text calls shared by every device context. Internal.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "page_layout.h"
#include "window/printer.h"

namespace win::win32 {

struct PrintDevice {
  std::u16string name;  // the printer's, for the error messages
  long pageWidth = 0;   // the printable area, in the device's units
  long pageHeight = 0;
  printing::TextMeasure measure;
  std::function<bool(std::u16string_view jobName)> startDoc;
  std::function<bool()> startPage;
  // Draws a line of text with its left end at the printable area's left edge.
  std::function<bool(long top, double points, std::u16string_view text)> textOut;
  std::function<bool()> endPage;
  std::function<bool()> endDoc;
  std::function<void()> abortDoc;
};

// Opens the printer for one job; throws PlatformError when there is none or it cannot be opened.
using PrintDeviceOpener = std::function<PrintDevice()>;

// The printer record on top of a device: items gathered, laid out and sent by endDoc.
Printer PrinterOn(std::u16string jobName, PrintDeviceOpener open);

// The system's default printer through its spooler, looked up afresh at every call.
PrintDevice OpenDefaultPrintDevice();

// Fonts and text on a device context: the measuring and drawing half of a PrintDevice, for
// a printer's context or any other. The fonts are made for the context's vertical resolution.
class GdiText {
 public:
  explicit GdiText(HDC dc);
  ~GdiText();
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  std::size_t Fit(std::u16string_view text, double points, long width);
  long LineHeight(double points);
  bool Draw(long top, double points, std::u16string_view text);

  // The size used for items printed before any size was set.
  static constexpr double kDefaultPoints = 10;

 private:
  HFONT Select(double points);

  HDC dc_;
  HGDIOBJ originalFont_ = nullptr;
  double selectedPoints_ = -1;
  HFONT font_ = nullptr;
};

// Fills a device's measure and textOut from the text of a context that outlives it.
void UseGdiText(PrintDevice& device, std::shared_ptr<GdiText> text);

}  // namespace win::win32
