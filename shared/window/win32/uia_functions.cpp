#include "uia_functions.h"

#include <string>

namespace win::win32 {

namespace {

template <typename Fn>
Fn* Find(HMODULE module, const char* name) {
  const FARPROC found = ::GetProcAddress(module, name);
  // Through the generic function pointer type, which GCC accepts as a cast between any two.
  return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(found));
}

UiaFunctions Load() {
  UiaFunctions functions;
  // By its full path: a DLL of that name beside the program or in the current folder must not
  // be loaded in its place.
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return functions;
  const std::wstring path = std::wstring(folder, length) + L"\\uiautomationcore.dll";
  // Kept for the life of the process: providers handed out may be called until it ends.
  const HMODULE module = ::LoadLibraryW(path.c_str());
  if (!module) return functions;
  using ReturnFn = LRESULT WINAPI(::HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
  using HostFn = HRESULT WINAPI(::HWND, IRawElementProviderSimple**);
  using RaiseFn = HRESULT WINAPI(IRawElementProviderSimple*, EVENTID);
  using RaisePropertyFn = HRESULT WINAPI(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT);
  using ReservedFn = HRESULT WINAPI(IUnknown**);
  using DisconnectFn = HRESULT WINAPI(IRawElementProviderSimple*);
  using ListeningFn = BOOL WINAPI();
  auto* returnProvider = Find<ReturnFn>(module, "UiaReturnRawElementProvider");
  auto* host = Find<HostFn>(module, "UiaHostProviderFromHwnd");
  if (!returnProvider || !host) return functions;
  functions.returnRawElementProvider = returnProvider;
  functions.hostProviderFromHwnd = host;
  if (auto* raise = Find<RaiseFn>(module, "UiaRaiseAutomationEvent"))
    functions.raiseAutomationEvent = raise;
  if (auto* raise = Find<RaisePropertyFn>(module, "UiaRaiseAutomationPropertyChangedEvent"))
    functions.raisePropertyChangedEvent = raise;
  if (auto* reserved = Find<ReservedFn>(module, "UiaGetReservedNotSupportedValue"))
    functions.reservedNotSupportedValue = reserved;
  if (auto* disconnect = Find<DisconnectFn>(module, "UiaDisconnectProvider"))
    functions.disconnectProvider = disconnect;
  if (auto* listening = Find<ListeningFn>(module, "UiaClientsAreListening")) {
    functions.clientsAreListening = [listening] { return listening() != FALSE; };
  }
  return functions;
}

}  // namespace

const UiaFunctions& SystemUiaFunctions() {
  static const UiaFunctions functions = Load();
  return functions;
}

}  // namespace win::win32
