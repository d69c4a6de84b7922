#pragma once
// The start-up window of ostivprof: product labels, the drive list and the adapter address.

#include <functional>
#include <memory>

#include "adapter/module1.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace profiler {

struct Form2 {
  win::Window* window = nullptr;
  win::Label* Label1 = nullptr;
  win::Label* Label2 = nullptr;
  win::PictureBox* Picture1 = nullptr;
  win::Label* Label3 = nullptr;
  win::Label* Label6 = nullptr;
  win::DriveList* Drive1 = nullptr;
  win::Label* Label9 = nullptr;
  win::Label* Label10 = nullptr;
  win::Label* Label7 = nullptr;
  win::Line* Line1 = nullptr;
  win::Label* Label8 = nullptr;
  win::TextBox* Text1 = nullptr;
  win::Label* Label5 = nullptr;
  win::Label* Label4 = nullptr;
};

// Creation: the window with its controls, hidden, and its handlers bound. A click on Label9
// calls showFrmwininfo; a click on Label4 closes the window.
std::unique_ptr<Form2> CreateForm2(win::App& app, std::function<void()> showFrmwininfo);

// Load: Text1 shows the adapter address, queried afresh through the given services.
void LoadForm2(Form2& form, const Module1::AdapterServices& adapter);

}  // namespace profiler
