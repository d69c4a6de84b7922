#pragma once
// The standard controls the programs place on their windows. Handles are owned by their
// window: destroying the window destroys them, so a form record's pointers die with it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_buffer.h"
#include "window/color.h"
#include "window/font.h"
#include "window/geometry.h"
#include "window/shortcut.h"
#include "window/window.h"

namespace win {

// Common to every control; the concrete kinds below are all Controls.
struct Control {
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

 protected:
  Control() = default;
  virtual ~Control() = default;
};

struct Label : Control {};
struct TextBox : Control {};
struct Button : Control {};
struct PictureBox : Control {};
struct Line : Control {};
struct DriveList : Control {};

enum class Alignment { Left, Right, Center };
enum class ScrollBars { None, Horizontal, Vertical, Both };

// ---- common ----

void Move(Control* control, Twips left, Twips top);
void Move(Control* control, const TwipsRect& rect);
TwipsRect Geometry(const Control* control);
void SetVisible(Control* control, bool visible);
bool IsVisible(const Control* control);
void SetFocus(Control* control);
// Tab goes from first to second; second leaves its old place in the order. Controls that take
// no focus (labels, pictures, lines) are passed over by Tab wherever they stand.
void SetTabOrder(Control* first, Control* second);
// What a screen reader announces for the control. A label is announced by its caption; the
// name given here stands in for it while the caption is empty (a status line with no message
// yet). A button goes by its caption until it is given a name.
void SetAccessibleName(Control* control, std::u16string_view name);
// Screen readers read a window's controls in the order they were added; this moves the control
// to the end of that order. Where it overlaps others, it is drawn above them too.
void ReadLast(Control* control);

// ---- labels ----
// An "&" in a caption underlines the next character and is not shown ("&&" shows one "&").
// Alt with that character runs the label's Click when it has one.

struct LabelOptions {
  std::u16string caption;
  TwipsRect rect;
  std::optional<Color> backColor;  // nullopt: transparent, draws no background of its own
  Font font;
  bool autoSize = false;
  Alignment alignment = Alignment::Left;
  bool visible = true;
};

Label* AddLabel(Window* window, const LabelOptions& options);
// The common case: a visible, left-aligned caption; no back colour means transparent.
inline Label* AddLabel(Window* window, std::u16string_view caption, const TwipsRect& rect,
                       std::optional<Color> backColor = std::nullopt, const Font& font = {}) {
  LabelOptions options;
  options.caption = caption;
  options.rect = rect;
  options.backColor = backColor;
  options.font = font;
  return AddLabel(window, options);
}
void SetCaption(Label* label, std::u16string_view caption);
std::u16string Caption(const Label* label);
// The label names the control for screen readers, which read the two together; some desktops
// give a drop-down list no other name. Such a label's caption must not show a literal "&"
// ("&&"): the toolkit would take it for an access key and drop it.
void SetLabelFor(Label* label, Control* control);
void SetAutoSize(Label* label, bool autoSize);
void SetAlignment(Label* label, Alignment alignment);
// A clickable label is presented to screen readers as a button that can be pressed, with its
// access key. A label with no caption, no given name and no click is left out of what they read.
void OnClick(Label* label, std::function<void()> handler);
// The label shows messages (a status line): screen readers present it as a status bar and are
// told of every caption it is given.
void SetLiveStatus(Label* label);

// ---- text boxes ----

struct TextBoxOptions {
  std::u16string text;
  TwipsRect rect;
  bool locked = false;  // the user can select and copy but not edit
  bool multiLine = false;
  ScrollBars scrollBars = ScrollBars::None;  // a horizontal bar means no line wrapping
  Font font;
  bool visible = true;
};

// Offsets and lengths count UTF-16 code units.
struct TextRange {
  std::size_t start = 0;
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A box holds every code unit exactly as it was set, except that a multi-line box that wraps
// (no horizontal bar) may give each of its line breaks back as "\n".
TextBox* AddTextBox(Window* window, const TextBoxOptions& options);
// Replaces the whole text; nothing is selected and the caret is at the start. SetText and
// ReplaceSelection throw std::bad_alloc, with the box left as it was, when the memory the box
// needs for the text is not there.
void SetText(TextBox* box, std::u16string_view text);
std::u16string Text(const TextBox* box);
std::u16string SelectedText(const TextBox* box);
// Inserts at the caret when nothing is selected; the caret ends after the inserted text.
void ReplaceSelection(TextBox* box, std::u16string_view text);
TextRange Selection(const TextBox* box);
// An end inside a CR LF or a surrogate pair may move to the pair's start: no caret splits one.
void SetSelection(TextBox* box, TextRange range);
bool IsLocked(const TextBox* box);

// For documents too large to copy whole. SetText with a buffer takes it over as it is, with the
// same result as SetText with its text; on a single-line box it is copied.
void SetText(TextBox* box, text::TextBuffer&& text);
// The whole text as it is now, for work on another thread: the snapshot is not changed by later
// edits and may be read while the box goes on painting and editing, and after it is gone. For a
// multi-line box with a horizontal bar it is made without copying the text.
text::TextSnapshot SnapshotText(const TextBox* box);

// The box's own context menu runs these in place of its built-in clipboard items, so that a
// failing clipboard is reported as the owner's Edit menu reports it. Empty ones keep the
// built-in item.
struct ClipboardCommands {
  std::function<void()> cut;
  std::function<void()> copy;
  std::function<void()> paste;
};
void SetClipboardCommands(TextBox* box, ClipboardCommands commands);

// ---- command button ----

struct ButtonOptions {
  std::u16string caption;
  TwipsRect rect;
  std::optional<Color> backColor;  // shown: the button is drawn in its graphical style
  Font font;
  bool visible = true;
};

Button* AddButton(Window* window, const ButtonOptions& options);
void SetCaption(Button* button, std::u16string_view caption);
std::u16string Caption(const Button* button);
void OnClick(Button* button, std::function<void()> handler);

// ---- picture box, line, drive list ----

struct PictureBoxOptions {
  TwipsRect rect;
  std::string icon;       // name of an icon installed with the program; empty: the program's own
  bool autoSize = false;  // the box takes the image's size
  bool border = false;
  std::optional<Color> backColor;
};
PictureBox* AddPictureBox(Window* window, const PictureBoxOptions& options);

struct LineOptions {
  Twips x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Line* AddLine(Window* window, const LineOptions& options);

// The system's drives as the platform's drop-down drive list shows them (on Linux the
// mounted file systems the user can reach). The list is filled once the program's first window
// has been painted, so that asking the drives never holds up the start.
DriveList* AddDriveList(Window* window, const TwipsRect& rect);

// ---- control arrays ----
// A new member copies member 0's settings (kind, font, colours, flags, size, caption or text)
// and starts hidden; the caller keeps the members by index.

Label* CreateArrayMember(Label* member0);
TextBox* CreateArrayMember(TextBox* member0);

// ---- menus ----

struct Menu;
struct MenuItem;

struct MenuItemOptions {
  std::u16string caption;  // "&" marks the access key
  Shortcut shortcut;
};

Menu* AddMenu(Window* window, std::u16string_view caption);
MenuItem* AddMenuItem(Menu* menu, const MenuItemOptions& options);
void OnClick(MenuItem* item, std::function<void()> handler);

}  // namespace win
