#include "report_error.h"

#include <new>
#include <utility>

#include "document/document_file.h"

namespace editor {

void ReportError(Form1& form, const win::PlatformError& error) {
  form.services.showError(form.window, error);
}

std::function<void()> Guarded(Form1& form, std::function<void()> command) {
  return [&form, command = std::move(command)] {
    try {
      command();
    } catch (const std::bad_alloc&) {
      // Reporting must not need much memory: the message is short and made here.
      ReportError(form, win::PlatformError{kErrorOutOfMemory, u"Out of memory"});
    }
  };
}

}  // namespace editor
