#include "profiler_windows/profiler_windows.h"

#include <utility>

namespace profiler {

// The handlers capture this record, so it must outlive every window it creates: the program
// keeps it for the whole message loop.
ProfilerWindows::ProfilerWindows(win::App& app, Module1::AdapterServices adapter)
    : app(app),
      adapter(std::move(adapter)),
      form2([this] { return CreateForm2(this->app, [this] { ShowFrmwininfo(); }); },
            [this](Form2& form) { LoadForm2(form, this->adapter); }),
      frmwininfo([this] { return CreateFrmwininfo(this->app, [this] { ShowForm2(); }); },
                 [this](Frmwininfo& form) { LoadFrmwininfo(this->app, form); }) {}

Form2* ProfilerWindows::ShowForm2() { return form2.Show(); }

Frmwininfo* ProfilerWindows::ShowFrmwininfo() { return frmwininfo.Show(); }

}  // namespace profiler
