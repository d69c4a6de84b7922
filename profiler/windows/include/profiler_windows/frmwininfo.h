#pragma once
// The Windows information window: thirteen rows of version facts, filled on request.

#include <array>
#include <functional>
#include <memory>

#include "window/app.h"
#include "window/controls.h"
#include "window/window.h"

namespace profiler {

inline constexpr int InfoRowCount = 13;

struct Frmwininfo {
  win::Window* window = nullptr;
  win::Label* Label2 = nullptr;
  // Member 0 exists from creation; the load creates the others.
  std::array<win::Label*, InfoRowCount> Label1{};
  std::array<win::TextBox*, InfoRowCount> Text1{};
  win::Label* lblreturn = nullptr;
  win::Button* Command1 = nullptr;
};

// Creation: the window with its designed controls, hidden, and its handlers bound. A click on
// lblreturn closes the window and then calls returnToForm2; a click on Command1 fills the rows.
std::unique_ptr<Frmwininfo> CreateFrmwininfo(win::App& app, std::function<void()> returnToForm2);

// Load: centres the window on the screen and builds the thirteen empty rows.
void LoadFrmwininfo(win::App& app, Frmwininfo& form);

// Command1's click: asks the version queries afresh and writes every caption and value.
void FillRows(Frmwininfo& form);

}  // namespace profiler
