#include "print_job.h"

#include <cups/cups.h>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "print_item_pages.h"
#include "window/platform_error.h"
#include "window/printer.h"

namespace win {
namespace {

PlatformError PrinterError(QString description) {
  return PlatformError{kPrinterErrorNumber, description.toStdU16String()};
}

PlatformError NoDefaultPrinter(const QString& reason) {
  QString description = QStringLiteral("There is no default printer.");
  if (!reason.isEmpty())
    description = QStringLiteral("There is no default printer: %1.").arg(reason);
  return PlatformError{kNoDefaultPrinterErrorNumber, description.toStdU16String()};
}

// The server was reached but could not tell which queue is the default.
PlatformError LookupFailed(const QString& reason) {
  return PlatformError{
      kNoDefaultPrinterErrorNumber,
      QStringLiteral("The default printer cannot be found: %1.").arg(reason).toStdU16String()};
}

// Asks the print server for its own default queue on a connection of our own with a short
// wait: Qt's lookup goes through libcups's shared connection, which waits a minute for each
// of its requests to a server that accepts and never answers, and freezes the window that long.
// Returns the queue's name, empty when the server has no default (a user's own default in
// lpoptions may still name one).
QString AskServerForItsDefault() {
  constexpr int kConnectMilliseconds = 5000;
  constexpr double kAnswerSeconds = 10;
  const QString server = QString::fromLocal8Bit(cupsServer());
  http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, kConnectMilliseconds, nullptr);
  if (!connection)
    throw NoDefaultPrinter(QStringLiteral("the print server \"%1\" cannot be reached").arg(server));
  httpSetTimeout(connection, kAnswerSeconds, nullptr, nullptr);
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* response = cupsDoRequest(connection, request, "/");
  const http_status_t answer = httpGetStatus(connection);
  httpClose(connection);
  if (!response && answer >= HTTP_STATUS_BAD_REQUEST) {
    // A proxy or an access rule that turns us away: the server did answer, and may well have
    // a default that we are not allowed to see.
    throw LookupFailed(QStringLiteral("the print server \"%1\" refused the request (HTTP %2 %3)")
                           .arg(server)
                           .arg(static_cast<int>(answer))
                           .arg(QString::fromUtf8(httpStatus(answer))));
  }
  if (!response)
    throw NoDefaultPrinter(QStringLiteral("the print server \"%1\" did not answer").arg(server));
  // Not found is how the server says it has no default; any other failure is its own.
  const ipp_status_t status = ippGetStatusCode(response);
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND) {
    QString reason = QString::fromUtf8(ippErrorString(status));
    if (ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT)) {
      reason +=
          QStringLiteral(", \"%1\"").arg(QString::fromUtf8(ippGetString(message, 0, nullptr)));
    }
    ippDelete(response);
    throw LookupFailed(
        QStringLiteral("the print server \"%1\" failed to look it up (%2)").arg(server, reason));
  }
  QString name;
  if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-name", IPP_TAG_NAME)) {
    name = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
  }
  ippDelete(response);
  return name;
}

void SendToDefaultQueue(const QString& jobName, const std::vector<PrintItem>& items) {
  const QString serverDefault = AskServerForItsDefault();
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (queue.isNull() && !serverDefault.isEmpty()) {
    // The server names a default that Qt does not see, most likely for want of its CUPS print
    // support plugin.
    throw PrinterError(
        QStringLiteral("Printer error: the default printer \"%1\" cannot be reached through the "
                       "toolkit's print support.")
            .arg(serverDefault));
  }
  if (queue.isNull()) throw NoDefaultPrinter({});
  const QString name = queue.printerName();

  QPrinter printer(queue, QPrinter::HighResolution);
  printer.setDocName(jobName);
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer)) {
    throw PrinterError(
        QStringLiteral("Printer error: the printer \"%1\" could not start the document.")
            .arg(name));
  }
  // The items' text is read out while the pages are drawn, so a reader may fail (out of memory)
  // as well as a new page. Either way the job is aborted where the engine can; the CUPS engine
  // cannot once pages were drawn, and sends what it has when the painter ends.
  const auto abandon = [&] {
    printer.abort();
    painter.end();
  };
  bool paged = false;
  try {
    paged = DrawOnPages(painter, printer, items);
  } catch (...) {
    abandon();
    throw;
  }
  if (!paged) {
    abandon();
    throw PrinterError(
        QStringLiteral("Printer error: the printer \"%1\" could not start a new page.").arg(name));
  }
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    throw PrinterError(
        QStringLiteral("Printer error: the document for the printer \"%1\" could not be completed.")
            .arg(name));
  }
  // Qt's CUPS engine submits the job inside end() and drops the server's answer; libcups still
  // holds it for this thread. Without this a refused job would pass for a printed one.
  if (printer.outputFormat() == QPrinter::NativeFormat &&
      cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw PrinterError(
        QStringLiteral("Printer error: the printer \"%1\" did not accept the job (%2).")
            .arg(name, QString::fromUtf8(cupsLastErrorString())));
  }
}

}  // namespace
}  // namespace win

extern "C" __attribute__((visibility("default"))) void ostiv_send_print_job(
    const QString& jobName, const std::vector<win::PrintItem>& items) {
  win::SendToDefaultQueue(jobName, items);
}
