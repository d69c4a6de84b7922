#pragma once
// The windows of one running ostivprof: one of each kind at most, each able to open the other.

#include "adapter/module1.h"
#include "profiler_windows/form2.h"
#include "profiler_windows/frmwininfo.h"
#include "window/app.h"
#include "window/single_window.h"

namespace profiler {

struct ProfilerWindows {
  // adapter: the services Form2's load asks for the adapter address; the real ones by default.
  explicit ProfilerWindows(win::App& app, Module1::AdapterServices adapter = {});
  ProfilerWindows(const ProfilerWindows&) = delete;
  ProfilerWindows& operator=(const ProfilerWindows&) = delete;

  // Creates the window when it is missing, otherwise brings it to the front.
  Form2* ShowForm2();
  Frmwininfo* ShowFrmwininfo();

  win::App& app;
  Module1::AdapterServices adapter;
  win::SingleWindow<Form2> form2;
  win::SingleWindow<Frmwininfo> frmwininfo;
};

}  // namespace profiler
