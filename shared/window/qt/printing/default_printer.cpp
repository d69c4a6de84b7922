#include "window/printer.h"

#include <memory>
#include <utility>
#include <vector>

#include <cups/cups.h>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "print_item_pages.h"

namespace win {
namespace {

struct PendingDocument {
  QString jobName;
  std::vector<PrintItem> items;
  double points = 0;  // 0: the printer's default font size
};

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

PlatformError PrinterError(QString description) {
  return PlatformError{kPrinterErrorNumber, description.toStdU16String()};
}

PlatformError NoDefaultPrinter() {
  // libcups keeps the outcome of its last request for each thread, which tells a server
  // without a default queue apart from one that could not be asked.
  const ipp_status_t status = cupsLastError();
  QString description = QStringLiteral("There is no default printer.");
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    description = QStringLiteral("There is no default printer: the print server \"%1\" is not available (%2).")
                      .arg(QString::fromLocal8Bit(cupsServer()), QString::fromUtf8(cupsLastErrorString()));
  }
  return PlatformError{kNoDefaultPrinterErrorNumber, description.toStdU16String()};
}

void SendToDefaultQueue(const QString& jobName, const std::vector<PrintItem>& items) {
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (queue.isNull()) throw NoDefaultPrinter();
  const QString name = queue.printerName();

  QPrinter printer(queue, QPrinter::HighResolution);
  printer.setDocName(jobName);
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer)) {
    throw PrinterError(QStringLiteral("Printer error: the printer \"%1\" could not start the document.").arg(name));
  }
  if (!DrawOnPages(painter, printer, items)) {
    printer.abort();
    painter.end();
    throw PrinterError(QStringLiteral("Printer error: the printer \"%1\" could not start a new page.").arg(name));
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    throw PrinterError(QStringLiteral("Printer error: the document for the printer \"%1\" could not be completed.").arg(name));
  }
  // Qt's CUPS engine submits the job inside end() and drops the server's answer; libcups still
  // holds it for this thread. Without this a refused job would pass for a printed one.
  if (printer.outputFormat() == QPrinter::NativeFormat && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw PrinterError(QStringLiteral("Printer error: the printer \"%1\" did not accept the job (%2).")
                           .arg(name, QString::fromUtf8(cupsLastErrorString())));
  }
}

void EndDocument(PendingDocument& document) {
  // Whatever happens to this job, the next one starts empty and in the default font.
  const std::vector<PrintItem> items = std::exchange(document.items, {});
  document.points = 0;
  if (items.empty()) return;
  SendToDefaultQueue(document.jobName, items);
}

}  // namespace

Printer DefaultPrinter(std::u16string jobName) {
  auto document = std::make_shared<PendingDocument>();
  document->jobName = ToQString(jobName);
  return Printer{
      .print = [document](std::u16string_view text) { document->items.push_back({ToQString(text), document->points}); },
      .setFontSize = [document](double points) { document->points = points; },
      .endDoc = [document] { EndDocument(*document); },
  };
}

}  // namespace win
