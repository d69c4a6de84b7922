#pragma once
// Lets screen readers read a TextView's text, caret and selection and edit it, through Qt's
// accessible text interfaces.

namespace win::qt::text_view {

// Registers the view's accessible interface with Qt; once per process, later calls do nothing.
void RegisterTextViewAccessibility();

}  // namespace win::qt::text_view
