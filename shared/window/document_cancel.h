#pragma once
// Shared by both window layers' printers.

#include <atomic>
#include <mutex>

namespace win {

// A printer's cancel, tied to one document: it counts from the document's first item until its
// endDoc ends. A cancel at any other time is dropped, so that Cancel pressed as a job ends (its
// work's loop not yet left) never stops the next job without a word.
class DocumentCancel {
 public:
  // The work's thread: an item goes into the document.
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
  }
  // Any thread.
  void Cancel() {
    const std::lock_guard lock(mutex_);
    if (open_) cancelled_ = true;
  }
  // endDoc is over, however it ended.
  void Close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    cancelled_ = false;
  }
  // What endDoc's waits watch.
  const std::atomic<bool>& cancelled() const { return cancelled_; }

 private:
  std::mutex mutex_;
  bool open_ = false;
  std::atomic<bool> cancelled_{false};
};

}  // namespace win
