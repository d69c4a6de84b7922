#pragma once
// Top-level windows: created hidden, shown, moved and destroyed by code or by the close box.

#include <functional>
#include <string>
#include <string_view>

#include "window/app.h"
#include "window/color.h"
#include "window/geometry.h"

namespace win {

struct Window;

enum class Border {
  Sizable,      // the window system's default frame: resizable, minimise, maximise, close
  FixedSingle,  // cannot be resized; close button only
};

enum class StartPosition {
  WindowSystemDefault,
  // Centred on the screen when created: MoveWindow before the first show still moves it.
  CenterScreen,
};

struct WindowOptions {
  std::u16string caption;
  TwipsSize client;  // the client area, below the menu bar when there is one
  Color backColor = kLightGrey;
  Border border = Border::Sizable;
  StartPosition startPosition = StartPosition::WindowSystemDefault;
  std::string icon;  // name of an icon installed with the program; empty: the program's own
};

// The window exists, hidden, with no controls; add them, then load, then ShowWindow.
Window* AddWindow(App& app, const WindowOptions& options);

// Makes the window visible and active, bringing it to the front if it already was.
void ShowWindow(Window* window);

// Destroys the window and its controls, exactly as the close box does. The handlers given to
// OnDestroyed run before CloseWindow returns; the toolkit's objects go once the current event
// is finished, so a handler of the closed window may safely be the caller.
void CloseWindow(Window* window);

// Runs once when the window is destroyed, by code or by the close box.
void OnDestroyed(Window* window, std::function<void()> handler);

// Asked when the user closes the window by its close box (or the window system's own close):
// false keeps the window open. Without a handler the window closes. CloseWindow does not ask.
void OnCloseRequest(Window* window, std::function<bool()> handler);

void SetCaption(Window* window, std::u16string_view caption);
std::u16string Caption(const Window* window);

// Moves the window's frame; the size stays.
void MoveWindow(Window* window, Twips left, Twips top);

// Position and size including the frame (the window's outer size).
TwipsRect OuterRect(const Window* window);
TwipsSize ClientSize(const Window* window);
bool IsWindowVisible(const Window* window);

}  // namespace win
