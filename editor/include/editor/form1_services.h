#pragma once
// What Form1 asks of the platform beyond its own controls, in one record handed to it at
// creation: the real services in the program, fakes in tests.

#include <functional>

#include "window/app.h"
#include "window/clipboard.h"
#include "window/error_message.h"
#include "window/file_dialog.h"
#include "window/printer.h"
#include "window/window.h"

namespace editor {

// ShellAboutA's shape: owner, application text, further text, icon; returns once closed.
using AboutBox = std::function<int(win::Window* owner, const char* app, const char* otherStuff,
                                   const void* icon)>;

struct Form1Services {
  win::Clipboard clipboard;
  win::ErrorReporter showError;
  win::FileChooser fileChooser;
  win::Printer printer;
  AboutBox aboutBox;
};

// The system clipboard, the standard error message, the desktop's file dialogs, the default
// printer and the system About box.
Form1Services SystemServices(win::App& app);

}  // namespace editor
