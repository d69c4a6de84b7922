/*
 * Builds the record of real platform services that the program hands to CreateForm1, with each
 * slot filled from the window library's system implementation.
 */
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
  // Adapts RunLongWork to the LongWork function type, passing owner, label, work and cancel
  // through unchanged.
  services.longWork = [](win::Window* owner, std::u16string_view what,
                         const std::function<void(const win::ProgressReport&)>& work,
                         const std::function<void()>& cancel) {
    win::RunLongWork(owner, what, work, cancel);
  };
  return services;
}

}  // namespace editor
