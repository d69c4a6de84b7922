#pragma once
// The program's windows on the offscreen test App, with NetBIOS replaced by a script that
// answers with a known address and counts the status requests, and helpers to click and read.

#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "adapter/module1.h"
#include "adapter/ncb.h"
#include "offscreen_app.h"
#include "profiler_windows/profiler_windows.h"
#include "qt/test_access.h"
#include "window/app.h"
#include "window/controls.h"

namespace profiler::test {

using ostiv::test::TestApp;

inline constexpr std::array<std::uint8_t, 6> ScriptedAddress{0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01};

inline std::string Utf8(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

inline void Click(win::Control* control) {
  QTest::mouseClick(win::test::WidgetOf(control), Qt::LeftButton);
}

inline void Settle() { win::ProcessPendingEvents(TestApp()); }

struct ProfilerTest : testing::Test {
  int statusRequests = 0;
  ProfilerWindows windows{TestApp(), ScriptedAdapter()};

  ~ProfilerTest() override {
    // The slots' handlers point into `windows`: every window goes before it does.
    if (Frmwininfo* info = windows.frmwininfo.Get()) win::CloseWindow(info->window);
    if (Form2* form = windows.form2.Get()) win::CloseWindow(form->window);
    Settle();
  }

  Module1::AdapterServices ScriptedAdapter() {
    Module1::AdapterServices services;
    services.netbios = [this](platform::NCB* ncb) {
      if (ncb->ncb_command == platform::NCBASTAT) {
        ++statusRequests;
        std::copy(ScriptedAddress.begin(), ScriptedAddress.end(), ncb->ncb_buffer);
      }
      return platform::NetbiosReturnCode::Success;
    };
    return services;
  }

  // Form2, then frmwininfo through the real label.
  Frmwininfo* OpenFrmwininfo() {
    Form2* form = windows.ShowForm2();
    Click(form->Label9);
    return windows.frmwininfo.Get();
  }
};

}  // namespace profiler::test
