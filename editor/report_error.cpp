#include "report_error.h"

namespace editor {

void ReportError(Form1& form, const win::PlatformError& error) {
  form.services.showError(form.window, error);
}

}  // namespace editor
