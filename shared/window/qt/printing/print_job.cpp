#include "print_job.h"

#include <cups/cups.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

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

constexpr int kConnectMilliseconds = 5000;
// The whole of one request, however the server dribbles its answer: libcups's own wait starts
// afresh with every byte that comes.
constexpr std::chrono::seconds kRequestDeadline{10};
// How often a wait looks at the deadline and at the user's Cancel.
constexpr double kWaitSliceSeconds = 0.25;

struct Wait {
  std::chrono::steady_clock::time_point deadline;
  const std::atomic<bool>& cancelled;
  bool expired = false;
};

// Called by libcups each time a wait slice passes without a byte: go on waiting (1) until the
// deadline or a Cancel.
int KeepWaiting(http_t*, void* data) {
  auto* wait = static_cast<Wait*>(data);
  if (wait->cancelled) return 0;
  wait->expired = std::chrono::steady_clock::now() >= wait->deadline;
  return wait->expired ? 0 : 1;
}

// How one request went, beyond its answer.
struct Asked {
  bool reached = false;  // a connection was made
  bool silent = false;   // the deadline passed first
  http_status_t answer = HTTP_STATUS_NONE;
  int failure = 0;  // the connection's errno
};

// Why a server that was reached and did not fall silent gave no IPP answer.
QString NoAnswerReason(const Asked& asked) {
  if (asked.answer >= HTTP_STATUS_BAD_REQUEST) {
    return QStringLiteral("HTTP %1 %2")
        .arg(static_cast<int>(asked.answer))
        .arg(QString::fromUtf8(httpStatus(asked.answer)));
  }
  switch (asked.failure) {
    case EINVAL:
      return QStringLiteral("its answer was not a print server's");
    case 0:
    case EPIPE:
    case ECONNRESET:
      return QStringLiteral("it closed the connection without an answer");
    default:
      return QString::fromLocal8Bit(std::strerror(asked.failure));
  }
}

// One request on a connection of our own, bounded as above. Null when the server could not be
// reached or gave no IPP answer; `asked` says how it went. Throws PrintCancelled after a Cancel.
ipp_t* AskServer(ipp_t* request, const char* resource, const std::atomic<bool>& cancelled,
                 Asked& asked) {
  Wait wait{std::chrono::steady_clock::now() + kRequestDeadline, cancelled};
  // The connect has a bound of its own; a Cancel meanwhile is seen once it returns.
  http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, kConnectMilliseconds, nullptr);
  asked.reached = connection != nullptr;
  if (!connection || cancelled) {
    ippDelete(request);
    if (connection) httpClose(connection);
    if (cancelled) throw PrintCancelled{};
    return nullptr;
  }
  httpSetTimeout(connection, kWaitSliceSeconds, KeepWaiting, &wait);
  ipp_t* response = cupsDoRequest(connection, request, resource);
  asked.answer = httpGetStatus(connection);
  asked.failure = httpError(connection);
  httpClose(connection);
  if (cancelled) {
    ippDelete(response);
    throw PrintCancelled{};
  }
  asked.silent = wait.expired;
  return response;
}

// The server named `name` as its default; it must describe that queue too, within our bounds,
// before the toolkit asks it with none. Whether it does also tells, should the toolkit then not
// find the queue, whether the server or the toolkit is at fault.
void BlameTheServerIfItFailsOn(const QString& name, const std::atomic<bool>& cancelled) {
  const QString server = QString::fromLocal8Bit(cupsServer());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  const QByteArray uri = QStringLiteral("ipp://localhost/printers/%1").arg(name).toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  Asked asked;
  ipp_t* response = AskServer(request, "/", cancelled, asked);
  QString reason;
  if (!asked.reached) {
    reason = QStringLiteral("it can no longer be reached");
  } else if (!response && asked.silent) {
    reason = QStringLiteral("it stopped answering");
  } else if (!response) {
    reason = NoAnswerReason(asked);
  } else if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    reason = QString::fromUtf8(ippErrorString(ippGetStatusCode(response)));
  }
  ippDelete(response);
  if (reason.isEmpty()) return;
  throw LookupFailed(
      QStringLiteral("the print server \"%1\" named \"%2\" but then failed to describe it (%3)")
          .arg(server, name, reason));
}

// Asks the print server for its own default queue on a connection of our own with a short
// wait: Qt's lookup goes through libcups's shared connection, which waits a minute for each
// of its requests to a server that accepts and never answers, and freezes the window that long.
// Returns the queue's name, empty when the server has no default (a user's own default in
// lpoptions may still name one).
QString AskServerForItsDefault(const std::atomic<bool>& cancelled) {
  const QString server = QString::fromLocal8Bit(cupsServer());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  Asked asked;
  ipp_t* response = AskServer(request, "/", cancelled, asked);
  if (!asked.reached)
    throw NoDefaultPrinter(QStringLiteral("the print server \"%1\" cannot be reached").arg(server));
  if (!response && asked.answer >= HTTP_STATUS_BAD_REQUEST) {
    // A proxy or an access rule that turns us away: the server did answer, and may well have
    // a default that we are not allowed to see.
    throw LookupFailed(QStringLiteral("the print server \"%1\" refused the request (%2)")
                           .arg(server, NoAnswerReason(asked)));
  }
  if (!response && asked.silent)
    throw NoDefaultPrinter(QStringLiteral("the print server \"%1\" did not answer").arg(server));
  if (!response) {
    // Something came back, or the line was closed, well before the wait was over.
    throw LookupFailed(QStringLiteral("the print server \"%1\" gave no answer to the lookup (%2)")
                           .arg(server, NoAnswerReason(asked)));
  }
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

void SendToDefaultQueue(const QString& jobName, const std::vector<PrintItem>& items,
                        const std::atomic<bool>& cancelled) {
  const QString serverDefault = AskServerForItsDefault(cancelled);
  // Qt's lookup and its job go through libcups's shared connection, whose waits we cannot bound
  // or cancel: a server that named its default but stops answering is caught here first, on a
  // connection of our own.
  if (!serverDefault.isEmpty()) BlameTheServerIfItFailsOn(serverDefault, cancelled);
  const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
  if (cancelled) throw PrintCancelled{};
  if (queue.isNull() && !serverDefault.isEmpty()) {
    // The server names a default and describes it, but Qt does not see it, most likely for want
    // of its CUPS print support plugin.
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
  // Each item's stretches pass a check for Cancel on their way to the pages.
  std::vector<PrintItem> checked;
  checked.reserve(items.size());
  for (const PrintItem& item : items) {
    checked.push_back({[&cancelled, read = item.read](const text::ChunkVisitor& visitor) {
                         return read([&](std::u16string_view stretch) {
                           if (cancelled) throw PrintCancelled{};
                           return visitor(stretch);
                         });
                       },
                       item.points});
  }
  bool paged = false;
  try {
    paged = DrawOnPages(painter, printer, checked);
    if (cancelled) throw PrintCancelled{};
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
    const QString& jobName, const std::vector<win::PrintItem>& items,
    const std::atomic<bool>& cancelled) {
  win::SendToDefaultQueue(jobName, items, cancelled);
}
