#include "editor/form1.h"

#include <string>
#include <utility>

#include "edit_commands.h"
#include "file_commands.h"
#include "help_commands.h"
#include "report_error.h"
#include "window/color.h"
#include "window/common_controls.h"
#include "window/geometry.h"

namespace editor {
namespace {

using win::Key;
using win::kLightGrey;

constexpr win::Modifiers Ctrl = win::Modifiers::Ctrl;
constexpr win::Modifiers NoModifier = win::Modifiers::None;

win::MenuItem* AddItem(Form1& form, win::Menu* menu, std::u16string caption, win::Shortcut shortcut,
                       std::function<void()> command) {
  win::MenuItem* item = win::AddMenuItem(menu, {std::move(caption), shortcut});
  win::OnClick(item, Command(form, std::move(command)));
  return item;
}

}  // namespace

std::unique_ptr<Form1> CreateForm1(win::App& app, Form1Services services) {
  win::InitCommonControls();

  auto form = std::make_unique<Form1>();
  Form1* f = form.get();
  f->services = std::move(services);
  f->charset = LocaleCharset();

  win::WindowOptions options;
  options.caption = u"Ostiv Penmorrow";
  options.client = {4725, 5145};
  options.backColor = kLightGrey;
  options.border = win::Border::FixedSingle;
  options.startPosition = win::StartPosition::WindowSystemDefault;
  win::Window* w = win::AddWindow(app, options);
  f->window = w;

  f->CommonDialog1.owner = w;
  f->CommonDialog1.chooser = &f->services.fileChooser;

  // Text1 is the only control that takes the focus, so Tab is free to do what it does in any
  // plain-text editor: type a tab. The labels answer to their access keys instead.
  win::TextBoxOptions text;
  text.rect = {120, 120, 4455, 4335};
  text.multiLine = true;
  text.scrollBars = win::ScrollBars::Both;
  f->Text1 = win::AddTextBox(w, text);
  win::SetAccessibleName(f->Text1, u"Document");
  // The box's own menu goes through the Edit menu's commands, so a clipboard that fails there
  // is reported the same way.
  win::SetClipboardCommands(f->Text1,
                            {Command(*f, [f] { Cut(*f); }), Command(*f, [f] { Copy(*f); }),
                             Command(*f, [f] { Paste(*f); })});

  // Label4 and Label3 start empty and are left out of what a screen reader reads until a
  // message arrives; each message is then told to it as a status bar's is.
  f->Label4 = win::AddLabel(w, u"", {0, 4440, 2535, 255});
  win::SetLiveStatus(f->Label4);
  f->Label5 = win::AddLabel(w, u"&Balloon help", {120, 4560, 2055, 255});
  f->Label1 = win::AddLabel(w, u"&Quit", {2760, 4680, 855, 375}, kLightGrey);
  f->Label2 = win::AddLabel(w, u"&About", {3720, 4680, 1095, 495}, kLightGrey);
  f->Label3 = win::AddLabel(w, u"", {0, 4920, 1455, 255}, kLightGrey);
  win::SetLiveStatus(f->Label3);

  win::OnClick(f->Label5, Command(*f, [f] { ShowBalloonTip(*f); }));
  // Quit waits for a running command rather than pull its window from under it.
  const std::function<void()> quit = Guarded(*f, [f] {
    if (RequestQuit(*f)) Quit(*f);
  });
  win::OnClick(f->Label1, quit);
  win::OnClick(f->Label2, Command(*f, [f] { ShowVersionText(*f); }));

  f->mnufile = win::AddMenu(w, u"&File");
  f->mnufilenew = AddItem(*f, f->mnufile, u"&New", {Ctrl, Key::N}, [f] { New(*f); });
  f->mnuopen = AddItem(*f, f->mnufile, u"&Open", {Ctrl, Key::O}, [f] { Open(*f); });
  f->mnufs = AddItem(*f, f->mnufile, u"&Save", {Ctrl, Key::S}, [f] { Save(*f); });
  f->mnufas = AddItem(*f, f->mnufile, u"Save &As", {NoModifier, Key::F12}, [f] { SaveAs(*f); });
  f->mnufp = AddItem(*f, f->mnufile, u"&Print", {Ctrl, Key::P}, [f] { Print(*f); });
  f->mnufqu = win::AddMenuItem(f->mnufile, {u"&Quit", {NoModifier, Key::F4}});
  win::OnClick(f->mnufqu, quit);
  // The close box, too, waits for a running command.
  win::OnCloseRequest(w, [f] { return RequestQuit(*f); });

  f->mmnue = win::AddMenu(w, u"&Edit");
  f->mnuec1 = AddItem(*f, f->mmnue, u"&Cut", {Ctrl, Key::X}, [f] { Cut(*f); });
  f->mnuec0 = AddItem(*f, f->mmnue, u"&Copy", {Ctrl, Key::C}, [f] { Copy(*f); });
  f->mnuec = AddItem(*f, f->mmnue, u"&Paste", {Ctrl, Key::V}, [f] { Paste(*f); });
  f->mnucl = AddItem(*f, f->mmnue, u"&Clear", {}, [f] { Clear(*f); });

  f->mnuhelp = win::AddMenu(w, u"&Help");
  f->mnuhs = AddItem(*f, f->mnuhelp, u"&About Ostiv Penmorrow", {}, [f] { ShowAboutBox(*f); });

  win::SetFocus(f->Text1);
  return form;
}

}  // namespace editor
