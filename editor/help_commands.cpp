#include "help_commands.h"

#include "window/window_messages.h"

namespace editor {

void ShowAboutBox(Form1& form) {
  // Null icon: the dialog shows its default. The result says nothing we act on.
  form.services.aboutBox(form.window, "Ostiv Penmorrow 2004", "Copyright (C) 2004 Ostiv", nullptr);
}

void ShowVersionText(Form1& form) { win::SetCaption(form.Label3, u"Version 2004"); }

void ShowBalloonTip(Form1& form) {
  // The texts are literals, so they outlive the call as the message requires.
  win::EDITBALLOONTIP tip{win::EDITBALLOONTIP_SIZE32, u"Enter text",
                          u"Enter any text you want into the textbox", win::kBalloonIconInfo};
  win::SendMessageA(win::WindowHandle(form.Text1), win::kShowBalloonTip, 0,
                    reinterpret_cast<win::LPARAM>(&tip));
}

}  // namespace editor
