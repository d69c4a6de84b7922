#pragma once
// Reference counting for the objects of ours that COM clients hold (screen readers, the UI
// Automation core): deleted when the last reference goes, whichever thread lets go of it. And
// their answers kept from throwing.

#include <windows.h>

#include <atomic>
#include <exception>
#include <new>

namespace win::win32 {

// The answer's result, or the error for what it throws: a client's call comes through COM,
// whose stubs are no C++ code to unwind through.
template <typename Answer>
HRESULT AnswerWithoutThrowing(const Answer& answer) {
  try {
    return answer();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

template <typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

  // QueryInterface's answers: the interface with a reference for the caller, or none.
  HRESULT Hand(void* found, void** out) {
    *out = found;
    AddRef();
    return S_OK;
  }
  static HRESULT Refuse(void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> references_{1};  // the creator's
};

}  // namespace win::win32
