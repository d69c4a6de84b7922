#pragma once
// One window of a kind at most. Showing a missing window creates it (creation, then load);
// showing an open one only brings it to the front. Destroying the window empties the slot.

#include <functional>
#include <memory>
#include <utility>

#include "window/window.h"

namespace win {

// Form is a record of controls with a `Window* window` member.
template <class Form>
class SingleWindow {
 public:
  using Create = std::function<std::unique_ptr<Form>()>;
  using Load = std::function<void(Form&)>;

  SingleWindow(Create create, Load load) : create_(std::move(create)), load_(std::move(load)) {}
  SingleWindow(const SingleWindow&) = delete;
  SingleWindow& operator=(const SingleWindow&) = delete;

  // Null only when the window closed itself during its load.
  Form* Show() {
    if (!form_) {
      form_ = create_();
      OnDestroyed(form_->window, [this] { form_.reset(); });
      if (load_) load_(*form_);
    }
    // The load may have closed the window again.
    if (form_) ShowWindow(form_->window);
    return form_.get();
  }

  // Null while the window does not exist.
  Form* Get() const { return form_.get(); }

 private:
  Create create_;
  Load load_;
  std::unique_ptr<Form> form_;
};

}  // namespace win
