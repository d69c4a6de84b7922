#pragma once
// ostivprof's windows on the offscreen test App, made as the program makes them, with NetBIOS
// replaced by a script that answers with a known address and counts the status requests. Every
// window is closed, and its widgets deleted, when the test ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "adapter/module1.h"
#include "adapter/ncb.h"
#include "profiler_windows/profiler_windows.h"
#include "window_steps.h"

namespace profiler::test {

using ostiv::test::Click;
using ostiv::test::DeliverPendingEvents;
using ostiv::test::ShowActive;
using ostiv::test::TestApp;
using ostiv::test::Utf8;

inline constexpr std::array<std::uint8_t, 6> ScriptedAddress{0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01};
inline constexpr char ScriptedAddressText[] = "00 0C 29 0A FF 01";

struct ProfilerTest : testing::Test {
  int statusRequests = 0;
  ProfilerWindows windows{TestApp(), ScriptedAdapter()};

  ~ProfilerTest() override {
    // The slots' handlers point into `windows`: every window goes before it does.
    if (Frmwininfo* info = windows.frmwininfo.Get()) win::CloseWindow(info->window);
    if (Form2* form = windows.form2.Get()) win::CloseWindow(form->window);
    DeliverPendingEvents();
  }

  // As the program starts: Form2, shown, painted and taking the keys, with what waits for the
  // first paint (the drive list) done.
  Form2* ShowForm2() {
    Form2* form = windows.ShowForm2();
    EXPECT_TRUE(ShowActive(form->window));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(win::test::WidgetOf(form->window)));
    DeliverPendingEvents();
    return form;
  }

  // Opened as the user opens it: by the label on Form2. Null if the label opened nothing.
  Frmwininfo* OpenFrmwininfo() {
    Click(ShowForm2()->Label9);
    DeliverPendingEvents();
    Frmwininfo* info = windows.frmwininfo.Get();
    if (info) {
      EXPECT_TRUE(ShowActive(info->window));
    }
    return info;
  }

 private:
  Module1::AdapterServices ScriptedAdapter() {
    Module1::AdapterServices services;
    services.netbios = [this](platform::NCB* ncb) {
      if (ncb->ncb_command == platform::kNcbAdapterStatus) {
        ++statusRequests;
        std::copy(ScriptedAddress.begin(), ScriptedAddress.end(), ncb->ncb_buffer);
      }
      return platform::NetbiosReturnCode::Success;
    };
    return services;
  }
};

}  // namespace profiler::test
