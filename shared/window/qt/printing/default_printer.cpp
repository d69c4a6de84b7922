#include "window/printer.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLatin1Char>
#include <QString>

#include "../../document_cancel.h"
#include "app_state.h"
#include "print_item_pages.h"
#include "print_job.h"
#include "text/storage_form.h"

namespace win {
namespace {

struct PendingDocument {
  QString jobName;
  std::vector<PrintItem> items;
  double points = 0;  // 0: the printer's default font size
  // Set by cancel from the window thread while endDoc runs on the work's.
  DocumentCancel cancel;
};

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// A reader over a copy of text in the engine's compact form, about one byte a character while it
// waits for the end of the document. It decodes in pieces cut before a character's first byte.
TextReader StoredReader(std::u16string_view text) {
  return [stored = std::make_shared<const std::string>(text::ToStorageForm(text))](
             const text::ChunkVisitor& visitor) {
    constexpr std::size_t kPieceBytes = 64 * 1024;
    std::string_view rest = *stored;
    while (!rest.empty()) {
      std::size_t end = std::min(kPieceBytes, rest.size());
      while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
      if (!visitor(text::FromStorageForm(rest.substr(0, end)))) return false;
      rest.remove_prefix(end);
    }
    return true;
  };
}

PlatformError PrinterError(QString description) {
  return PlatformError{kPrinterErrorNumber, description.toStdU16String()};
}

// Whether the program runs from the build tree it was built in: only such a program may load the
// module from where it was built. An installed program carries the same path, but a folder
// anyone may make (a build under /tmp) must never give code to it.
bool RunsFromItsBuildTree() {
  const QString buildTree = QFileInfo(QStringLiteral(OSTIV_BUILD_TREE)).canonicalFilePath();
  const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
  return !buildTree.isEmpty() &&
         (program == buildTree || program.startsWith(buildTree + QLatin1Char('/')));
}

// The toolkit's print support and libcups bring some twenty libraries that would otherwise be
// loaded and bound before the first window shows; they come with the first job instead.
// Installed, the module lies at its place under the library folder beside the program's own
// folder; in the build tree, where it was built.
qt::SendPrintJob* LoadPrintSupport() {
  static qt::SendPrintJob* send = nullptr;
  static std::string failure;
  if (send) return send;
  std::vector<std::string> paths{
      QFile::encodeName(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/" OSTIV_PRINT_SUPPORT_INSTALLED))
          .toStdString()};
  if (RunsFromItsBuildTree()) paths.emplace_back(OSTIV_PRINT_SUPPORT_BUILT);
  void* module = nullptr;
  for (const std::string& path : paths) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    failure = dlerror();
  }
  if (module) send = reinterpret_cast<qt::SendPrintJob*>(dlsym(module, qt::kSendPrintJobSymbol));
  if (!send) {
    throw PrinterError(
        QStringLiteral("Printer error: the print support cannot be loaded (%1).")
            .arg(QString::fromLocal8Bit(module ? "it lacks its entry point" : failure.c_str())));
  }
  return send;
}

void EndDocument(const App& app, PendingDocument& document) {
  // Whatever happens to this job, the next one starts empty and in the default font.
  const std::vector<PrintItem> items = std::exchange(document.items, {});
  document.points = 0;
  struct CloseCancel {
    DocumentCancel& cancel;
    ~CloseCancel() { cancel.Close(); }
  } closeCancel{document.cancel};
  if (document.cancel.cancelled()) throw PrintCancelled{};
  if (items.empty()) return;
  if (!app.application) {
    throw PrinterError(
        QStringLiteral("Printer error: the window system that draws the pages is not running."));
  }
  LoadPrintSupport()(document.jobName, items, document.cancel.cancelled());
}

}  // namespace

Printer DefaultPrinter(App& app, std::u16string jobName) {
  auto document = std::make_shared<PendingDocument>();
  document->jobName = ToQString(jobName);
  return Printer{
      .print =
          [document](std::u16string_view text) {
            document->cancel.Open();
            document->items.push_back({StoredReader(text), document->points});
          },
      // Only the reader waits for endDoc: the text is read out as the pages are drawn.
      .printInStretches =
          [document](const TextReader& read) {
            document->cancel.Open();
            document->items.push_back({read, document->points});
          },
      .setFontSize = [document](double points) { document->points = points; },
      .endDoc = [&app, document] { EndDocument(app, *document); },
      .cancel = [document] { document->cancel.Cancel(); },
  };
}

}  // namespace win
