#include "editor/form1_services.h"

#include "window/about_box.h"

namespace editor {

Form1Services SystemServices(win::App& app) {
  Form1Services services;
  services.clipboard = win::SystemClipboard(app);
  services.showError = win::StandardErrorMessage();
  services.showMessage = win::StandardInformationMessage();
  services.fileChooser = win::SystemFileChooser();
  services.printer = win::DefaultPrinter(app, u"Ostiv Penmorrow");
  services.aboutBox = win::ShellAboutA;
  services.longWork = win::RunLongWork;
  return services;
}

}  // namespace editor
