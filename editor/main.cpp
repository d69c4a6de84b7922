// Ostivpenmorrow: the program is its one window; closing it ends the program.

#include <clocale>

#include "Ostivpenmorrow_version.h"
#include "editor/form1.h"
#include "recovery_notice.h"
#include "window/app.h"

int main(int argc, char** argv) {
  // First of all: the document files are in the locale's character set.
  std::setlocale(LC_ALL, "");

  win::AppPtr app =
      win::StartApp(argc, argv,
                    {Ostivpenmorrow_version::internalName, Ostivpenmorrow_version::productName,
                     Ostivpenmorrow_version::fileVersion, Ostivpenmorrow_version::desktopId});
  std::unique_ptr<editor::Form1> form = editor::CreateForm1(*app, editor::SystemServices(*app));
  win::ShowWindow(form->window);
  editor::MentionRecoveryCopies(*form);
  return win::RunMessageLoop(*app);
}
