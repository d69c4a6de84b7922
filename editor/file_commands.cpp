#include "file_commands.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "document/document_file.h"
#include "report_error.h"
#include "window/long_work.h"
#include "window/platform_error.h"
#include "window/printer.h"

namespace editor {
namespace {

// The slow part of a command runs off the window thread, so that the window keeps painting; it
// must not touch the text box, whose text goes in and out here, on the window thread.
void RunSlowPart(Form1& form, std::u16string_view what, const std::function<void()>& work,
                 const std::function<void()>& cancel = {}) {
  form.services.longWork(
      form.window, what, [&work](const win::ProgressReport&) { work(); }, cancel);
}

// What the progress dialog says about a file: its name without its folder.
std::u16string Doing(std::u16string_view doing, std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  const std::u16string_view name =
      slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  return std::u16string(doing) + u" \u201C" + std::u16string(name) + u"\u201D\u2026";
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

  const std::string path = NativePath(form.CommonDialog1.FileName);
  std::variant<Document, win::PlatformError> opened = win::PlatformError{};
  RunSlowPart(form, Doing(u"Opening", form.CommonDialog1.FileName),
              [&] { opened = OpenDocument(path, form.charset); });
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

  const std::string path = NativePath(form.CommonDialog1.FileName);
  // The worker reads the text as it is now while the window keeps painting the box.
  const text::TextSnapshot text = win::SnapshotText(form.Text1);
  const LineBreak appended = AppendedBreak(form.lineBreak, form.finalBreak);
  std::optional<win::PlatformError> error;
  RunSlowPart(form, Doing(u"Saving", form.CommonDialog1.FileName),
              [&] { error = SaveDocument(path, ReaderOf(text), appended, form.charset); });
  if (error) {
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
  // Reading a long document out to the printer would freeze the window as much as laying out
  // its pages, so the worker does both; the window thread only takes the snapshot, whatever the
  // document's size, and the box goes on painting meanwhile.
  const text::TextSnapshot text = win::SnapshotText(form.Text1);
  const win::Printer& printer = form.services.printer;
  try {
    RunSlowPart(
        form, u"Printing\u2026",
        [&] {
          win::PrintText(printer, ReaderOf(text));
          // Set after the text went out, so it does not apply to this job.
          printer.setFontSize(28);
          printer.endDoc();
        },
        printer.cancel);
  } catch (const win::PlatformError& error) {
    ReportError(form, error);
  } catch (const win::PrintCancelled&) {
    // The user's own choice: nothing to tell them.
  }
}

void Quit(Form1& form) {
  // Unsaved text goes with the window: the program asks nothing.
  win::CloseWindow(form.window);
}

}  // namespace editor
