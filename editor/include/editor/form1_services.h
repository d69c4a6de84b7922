#pragma once
// What Form1 asks of the platform beyond its own controls, in one record handed to it at
// creation: the real services in the program, fakes in tests.

#include <functional>

#include "window/app.h"
#include "window/clipboard.h"
#include "window/error_message.h"
#include "window/file_dialog.h"
#include "window/long_work.h"
#include "window/printer.h"
#include "window/window.h"

namespace editor {

// ShellAboutA's shape: owner, application text, further text, icon; returns once closed.
using AboutBox = std::function<int(win::Window* owner, const char* app, const char* otherStuff,
                                   const void* icon)>;

// RunLongWork's shape: the slow part of a command, off the window thread; cancel, where it is
// not empty, is offered to the user.
using LongWork = std::function<void(win::Window* owner, std::u16string_view what,
                                    const std::function<void(const win::ProgressReport&)>& work,
                                    const std::function<void()>& cancel)>;

struct Form1Services {
  win::Clipboard clipboard;
  win::ErrorReporter showError;
  // Tells what is no error (left unset, nothing is told).
  win::MessageReporter showMessage;
  win::FileChooser fileChooser;
  win::Printer printer;
  AboutBox aboutBox;
  // Where Open, Save and Print read, write and print, so that the window keeps painting.
  LongWork longWork;
};

// The system clipboard, the standard error message, the desktop's file dialogs, the default
// printer, the system About box and RunLongWork.
Form1Services SystemServices(win::App& app);

}  // namespace editor
