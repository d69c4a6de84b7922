/*
 * Routes every command failure to the one error message and keeps commands from overlapping.
 * Command wraps a handler: it refuses while form.working is set; otherwise a RunningCommand marks
 * the form busy around the Guarded call, which turns exceptions into PlatformErrors for
 * ReportError. RequestQuit records a close asked for mid-command, and the RunningCommand
 * destructor carries it out once the command ends.
 */
#include "report_error.h"

#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "document/document_file.h"
#include "file_commands.h"
#include "window/long_work.h"

namespace editor {
namespace {

constexpr int kErrorInternal = 51;

// These two codes mean the system ran out of memory or threads, which the user sees as out of
// memory.
bool IsOutOfResources(const std::system_error& error) {
  return error.code() == std::errc::resource_unavailable_try_again ||
         error.code() == std::errc::not_enough_memory;
}

// Ends the command however it leaves, then carries out a close request that came meanwhile.
class RunningCommand {
 public:
  explicit RunningCommand(Form1& form) : form_(form) { form_.working = true; }
  ~RunningCommand() {
    // Cleared before Quit, so the form no longer reads as busy while the window closes.
    form_.working = false;
    // exchange reads and clears the request in one step, so each pending close is carried out
    // once.
    if (std::exchange(form_.closeRequested, false)) Quit(form_);
  }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

 private:
  Form1& form_;
};

}  // namespace

void ReportError(Form1& form, const win::PlatformError& error) {
  form.services.showError(form.window, error);
}

std::function<void()> Guarded(Form1& form, std::function<void()> command) {
  return [&form, command = std::move(command)] {
    try {
      command();
    } catch (const std::bad_alloc&) {
      // Reporting must not need much memory: the message is short and made here.
      ReportError(form, win::PlatformError{kErrorOutOfMemory, u"Out of memory"});
    } catch (const win::PlatformError& error) {
      ReportError(form, error);
    } catch (const std::system_error& error) {
      ReportError(form, IsOutOfResources(error)
                            ? win::PlatformError{kErrorOutOfMemory, u"Out of memory"}
                            : win::PlatformError{kErrorInternal, u"Internal error"});
    } catch (const std::exception&) {
      ReportError(form, win::PlatformError{kErrorInternal, u"Internal error"});
    }
  };
}

std::function<void()> Command(Form1& form, std::function<void()> command) {
  return [&form, guarded = Guarded(form, std::move(command))] {
    // A command that comes in while another's slow part is running is refused, not queued.
    if (form.working) {
      win::RefuseWhileWorking(form.window);
      return;
    }
    RunningCommand running(form);
    guarded();
  };
}

bool RequestQuit(Form1& form) {
  if (form.working) {
    form.closeRequested = true;
    return false;
  }
  return true;
}

}  // namespace editor
