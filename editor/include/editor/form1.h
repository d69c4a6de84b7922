#pragma once
// Form1, the only window of Ostivpenmorrow: one text box holding the whole document, a status
// line, a version label, three clickable labels and the File, Edit and Help menus.

#include <memory>
#include <optional>

#include "document/charset.h"
#include "document/document_format.h"
#include "editor/form1_services.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/file_dialog.h"
#include "window/window.h"

namespace editor {

struct Form1 {
  win::Window* window = nullptr;
  win::TextBox* Text1 = nullptr;  // the document
  win::Label* Label4 = nullptr;   // status line
  win::Label* Label5 = nullptr;   // "&Balloon help"
  win::Label* Label1 = nullptr;   // "&Quit"
  win::Label* Label2 = nullptr;   // "&About"
  win::Label* Label3 = nullptr;   // version text
  // Keeps its last FileName between commands, as the component does.
  win::CommonDialog CommonDialog1;

  win::Menu* mnufile = nullptr;
  win::MenuItem* mnufilenew = nullptr;
  win::MenuItem* mnuopen = nullptr;
  win::MenuItem* mnufs = nullptr;
  win::MenuItem* mnufas = nullptr;
  win::MenuItem* mnufp = nullptr;
  win::MenuItem* mnufqu = nullptr;
  win::Menu* mmnue = nullptr;
  win::MenuItem* mnuec1 = nullptr;
  win::MenuItem* mnuec0 = nullptr;
  win::MenuItem* mnuec = nullptr;
  win::MenuItem* mnucl = nullptr;
  win::Menu* mnuhelp = nullptr;
  win::MenuItem* mnuhs = nullptr;

  Form1Services services;
  // The character set of the files the document commands read and write.
  Charset charset;
  // The line break of the document in Text1: the last opened file's most frequent one, CR LF
  // for a new document.
  LineBreak lineBreak = LineBreak::CrLf;
  // The break that Open hid at the end of the file, which Save appends again; none for a new
  // document or a file that did not end with one, which get lineBreak.
  std::optional<LineBreak> finalBreak;

  // A command is running. Its slow part lets the window paint and take commands meanwhile:
  // those are refused, except a close request, which is kept until the command has ended.
  bool working = false;
  bool closeRequested = false;
};

// Creation: the window with its controls and menus, hidden, every handler bound. The record
// must outlive the window (its handlers point back at it); Quit closes the window, after which
// only the record's services and settings may still be used. The files' character set starts
// as the locale's.
std::unique_ptr<Form1> CreateForm1(win::App& app, Form1Services services);

}  // namespace editor
