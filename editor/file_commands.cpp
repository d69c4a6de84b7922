#include "file_commands.h"

#include <new>
#include <string>
#include <utility>
#include <variant>

#include "document/document_file.h"
#include "report_error.h"
#include "window/platform_error.h"
#include "window/printer.h"

namespace editor {
namespace {

// The box's text as it is read out, in stretches: no command copies the whole document.
TextReader TextOf(const Form1& form) {
  return
      [box = form.Text1](const text::ChunkVisitor& visitor) { return win::ReadText(box, visitor); };
}

}  // namespace

void New(Form1& form) {
  win::SetText(form.Text1, u"");
  form.lineBreak = LineBreak::CrLf;
  form.finalBreak.reset();
}

void Open(Form1& form) {
  win::ShowOpen(form.CommonDialog1);
  if (form.CommonDialog1.FileName.empty()) return;

  auto opened = OpenDocument(NativePath(form.CommonDialog1.FileName), form.charset);
  if (const auto* error = std::get_if<win::PlatformError>(&opened)) {
    ReportError(form, *error);
    return;
  }
  Document& document = std::get<Document>(opened);
  try {
    win::SetText(form.Text1, std::move(document.text));
  } catch (const std::bad_alloc&) {
    // The box refused before it took anything: the text the user had is still there.
    ReportError(form, TooLargeToOpenError(NativePath(form.CommonDialog1.FileName)));
    return;
  }
  form.lineBreak = document.lineBreak;
  form.finalBreak = document.finalBreak;
  win::SetCaption(form.Label4, u"File opened");
}

bool Save(Form1& form) {
  win::ShowSave(form.CommonDialog1);
  if (form.CommonDialog1.FileName.empty()) return false;

  if (auto error = SaveDocument(NativePath(form.CommonDialog1.FileName), TextOf(form),
                                AppendedBreak(form.lineBreak, form.finalBreak), form.charset)) {
    ReportError(form, *error);
    return false;
  }
  win::SetCaption(form.Label4, u"File Saved");
  return true;
}

void SaveAs(Form1& form) {
  if (Save(form)) win::SetCaption(form.Label4, u"File modified");
}

void Print(Form1& form) {
  try {
    win::PrintText(form.services.printer, TextOf(form));
    // Set after the text went out, so it does not apply to this job.
    form.services.printer.setFontSize(28);
    form.services.printer.endDoc();
  } catch (const win::PlatformError& error) {
    ReportError(form, error);
  }
}

void Quit(Form1& form) {
  // Unsaved text goes with the window: the program asks nothing.
  win::CloseWindow(form.window);
}

}  // namespace editor
