#include "window/printer.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "../document_cancel.h"
#include "print_device.h"

namespace win {

namespace win32 {

namespace {

struct PendingDocument {
  std::u16string jobName;
  std::vector<printing::PrintItem> items;
  double points = 0;  // 0: the printer's default font size
  // Set by cancel from the window thread while endDoc runs on the work's.
  DocumentCancel cancel;
};

PlatformError PrinterError(const std::u16string& printer, std::u16string_view what) {
  return PlatformError{kPrinterErrorNumber,
                       u"Printer error: the printer \"" + printer + u"\" " + std::u16string(what)};
}

void SendJob(const std::u16string& jobName, const std::vector<printing::PrintItem>& items,
             const PrintDeviceOpener& open, const std::atomic<bool>& cancelled) {
  PrintDevice device = open();
  const std::vector<printing::Page> pages =
      printing::LayOutPages(items, device.pageWidth, device.pageHeight, device.measure);
  if (!device.startDoc(jobName)) {
    throw PrinterError(device.name, u"could not start the document.");
  }
  for (const printing::Page& page : pages) {
    if (cancelled) {
      // The spooler drops what it was given of the job.
      device.abortDoc();
      throw PrintCancelled{};
    }
    bool drawn = device.startPage();
    for (std::size_t i = 0; drawn && i < page.size(); ++i) {
      const printing::PlacedLine& line = page[i];
      drawn = device.textOut(line.top, items[line.item].points, printing::LineText(items, line));
    }
    if (!drawn || !device.endPage()) {
      // Nothing of a job that lost a page is printed.
      device.abortDoc();
      throw PrinterError(device.name, u"could not print a page.");
    }
  }
  if (!device.endDoc()) throw PrinterError(device.name, u"did not accept the job.");
}

}  // namespace

Printer PrinterOn(std::u16string jobName, PrintDeviceOpener open) {
  auto document = std::make_shared<PendingDocument>();
  document->jobName = std::move(jobName);
  return Printer{
      .print =
          [document](std::u16string_view text) {
            document->cancel.Open();
            document->items.push_back({std::u16string(text), document->points});
          },
      // The items are kept as UTF-16 until the job is laid out, so stretches would be joined
      // here anyway; PrintText does that.
      .printInStretches = {},
      .setFontSize = [document](double points) { document->points = points; },
      .endDoc =
          [document, open = std::move(open)] {
            // Whatever happens to this job, the next one starts empty and in the default font.
            const std::vector<printing::PrintItem> items = std::exchange(document->items, {});
            document->points = 0;
            struct CloseCancel {
              DocumentCancel& cancel;
              ~CloseCancel() { cancel.Close(); }
            } closeCancel{document->cancel};
            if (document->cancel.cancelled()) throw PrintCancelled{};
            if (items.empty()) return;
            SendJob(document->jobName, items, open, document->cancel.cancelled());
          },
      .cancel = [document] { document->cancel.Cancel(); },
  };
}

}  // namespace win32

Printer DefaultPrinter(App& app, std::u16string jobName) {
  (void)app;  // the spooler draws the pages; no window is involved
  return win32::PrinterOn(std::move(jobName), win32::OpenDefaultPrintDevice);
}

}  // namespace win
