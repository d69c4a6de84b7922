#pragma once
// The UI Automation core's functions a provider calls, found at run time: Windows XP has no
// UI Automation (the program must still start there, and then serves screen readers through
// MSAA alone). Tests put their own in place of these to see what a provider hands the core.

#include <windows.h>

#include <functional>

#include "uia_interfaces.h"

namespace win::win32 {

struct UiaFunctions {
  std::function<LRESULT(::HWND, WPARAM, LPARAM, IRawElementProviderSimple*)>
      returnRawElementProvider;
  std::function<HRESULT(::HWND, IRawElementProviderSimple**)> hostProviderFromHwnd;
  std::function<HRESULT(IRawElementProviderSimple*, EVENTID)> raiseAutomationEvent;
  std::function<HRESULT(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT)>
      raisePropertyChangedEvent;
  std::function<HRESULT(IUnknown**)> reservedNotSupportedValue;
  // From Windows 8 on: lets go of every reference the core holds to a provider whose window
  // goes away.
  std::function<HRESULT(IRawElementProviderSimple*)> disconnectProvider;
  // Whether any client listens: events cost nothing to skip when none does.
  std::function<bool()> clientsAreListening;

  bool Available() const { return static_cast<bool>(returnRawElementProvider); }
};

// The system's UI Automation core, loaded from the system folder on first use; empty where the
// system has none.
const UiaFunctions& SystemUiaFunctions();

}  // namespace win::win32
