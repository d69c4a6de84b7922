#pragma once
// The windows of both programs on the offscreen test App, made as the programs make them:
// ostivprof's two over a NetBIOS that answers with a known address, Form1 with services that
// these tests never call. Every window is closed, and its widgets deleted, when the test ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "adapter/module1.h"
#include "adapter/ncb.h"
#include "editor/form1.h"
#include "offscreen_app.h"
#include "profiler_windows/profiler_windows.h"
#include "qt/test_access.h"
#include "window/about_box.h"
#include "window/app.h"
#include "window/clipboard.h"
#include "window/controls.h"

namespace ostiv::test {

inline constexpr std::array<std::uint8_t, 6> ScriptedAddress{0x00, 0x0C, 0x29, 0x0A, 0xFF, 0x01};
inline const QString ScriptedAddressText = "00 0C 29 0A FF 01";

inline void Settle() { win::ProcessPendingEvents(TestApp()); }

inline void Click(win::Control* control) {
  QTest::mouseClick(win::test::WidgetOf(control), Qt::LeftButton);
  Settle();
}

// Shows the window and waits until it is the active one, so that keys reach it.
inline bool ShowActive(win::Window* window) {
  win::ShowWindow(window);
  QWidget* widget = win::test::WidgetOf(window);
  QApplication::setActiveWindow(widget);
  return QTest::qWaitForWindowActive(widget);
}

struct ProgramWindows : testing::Test {
  profiler::ProfilerWindows profiler{TestApp(), ScriptedAdapter()};
  std::unique_ptr<editor::Form1> form1;
  bool form1Closed = false;

  ~ProgramWindows() override {
    // The slots' handlers point into `profiler`: its windows go before it does.
    if (auto* info = profiler.frmwininfo.Get()) win::CloseWindow(info->window);
    if (auto* form = profiler.form2.Get()) win::CloseWindow(form->window);
    if (form1 && !form1Closed) win::CloseWindow(form1->window);
    Settle();
  }

  profiler::Form2* ShowForm2() {
    profiler::Form2* form = profiler.ShowForm2();
    EXPECT_TRUE(ShowActive(form->window));
    return form;
  }

  // Opened as the user opens it: by the label on Form2.
  profiler::Frmwininfo* ShowFrmwininfo() {
    Click(ShowForm2()->Label9);
    profiler::Frmwininfo* info = profiler.frmwininfo.Get();
    if (info) {
      EXPECT_TRUE(ShowActive(info->window));
    }
    return info;
  }

  editor::Form1* ShowForm1() {
    editor::Form1Services services;
    services.clipboard = win::SystemClipboard(TestApp());
    services.showError = [](win::Window*, const win::PlatformError& error) {
      ADD_FAILURE() << "error " << error.number;
    };
    services.aboutBox = [](win::Window*, const char*, const char*, const void*) { return 1; };
    form1 = editor::CreateForm1(TestApp(), std::move(services));
    win::OnDestroyed(form1->window, [this] { form1Closed = true; });
    EXPECT_TRUE(ShowActive(form1->window));
    return form1.get();
  }

 private:
  static Module1::AdapterServices ScriptedAdapter() {
    Module1::AdapterServices services;
    services.netbios = [](platform::NCB* ncb) {
      if (ncb->ncb_command == platform::NCBASTAT) {
        std::copy(ScriptedAddress.begin(), ScriptedAddress.end(), ncb->ncb_buffer);
      }
      return platform::NetbiosReturnCode::Success;
    };
    return services;
  }
};

}  // namespace ostiv::test
