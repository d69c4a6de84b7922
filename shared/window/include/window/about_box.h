#pragma once
// Stand-in for the system's About dialog (ShellAboutA).

namespace win {

struct Window;

// Shows a modal About dialog owned by owner (may be null) and returns 1 once it is closed.
// app: "Caption#First line", or without '#' the caption is "About " + app and the first line
// is app. otherStuff: further text shown below the system facts (e.g. a copyright), may be
// null. Both texts are in the ANSI code page (the locale's character set).
// icon: an icon handle of the platform; null shows the default icon. This stand-in has no
// icon handles of its own, so it always shows the default icon.
int ShellAboutA(Window* owner, const char* app, const char* otherStuff, const void* icon);

}  // namespace win
