/*
 * Opens the system's default printer as a PrintDevice whose page size and text drawing come from
 * its device context, and whose document and page calls each run on that context. The context
 * lives in a shared record that every callback and the text object hold, so it is deleted only
 * when the last of them goes. Failures are thrown as PlatformError, with the system's description
 * of the error where it has one.
 */
#include "print_device.h"

#include <winspool.h>

#include <memory>
#include <vector>

#include "wide_text.h"

namespace win::win32 {

namespace {

PlatformError NoDefaultPrinter() {
  return PlatformError{kNoDefaultPrinterErrorNumber, u"There is no default printer."};
}

// The system's description of its last error, without the line break it ends with.
std::u16string LastErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string description = length ? FromWide(std::wstring_view(text, length)) : u"";
  if (text) LocalFree(text);
  // Trailing line breaks, spaces and full stops are dropped, so that callers can put the
  // description inside a sentence that ends with their own full stop.
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r' ||
                                  description.back() == u' ' || description.back() == u'.')) {
    description.pop_back();
  }
  // When the system has no text for the error, the number is still given, so the message is never
  // left blank.
  if (description.empty()) {
    const std::string number = std::to_string(error);
    description = u"system error " + std::u16string(number.begin(), number.end());
  }
  return description;
}

std::u16string DefaultPrinterName() {
  DWORD units = 0;
  // The first call only asks for the size: with no buffer it fails, and sets
  // ERROR_INSUFFICIENT_BUFFER when a default printer exists, with units holding the length
  // including the terminating NUL.
  GetDefaultPrinterW(nullptr, &units);
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || units == 0) throw NoDefaultPrinter();
  if (error != ERROR_INSUFFICIENT_BUFFER) {
    throw PlatformError{kNoDefaultPrinterErrorNumber,
                        u"The default printer cannot be found: " + LastErrorText(error) + u"."};
  }
  std::vector<wchar_t> name(units, L'\0');
  if (!GetDefaultPrinterW(name.data(), &units)) throw NoDefaultPrinter();
  return FromWide(name.data());
}

// The printer's context, deleted with the last call that uses it.
struct PrinterContext {
  HDC dc = nullptr;
  ~PrinterContext() {
    if (dc) DeleteDC(dc);
  }
};

}  // namespace

PrintDevice OpenDefaultPrintDevice() {
  const std::u16string name = DefaultPrinterName();
  auto context = std::make_shared<PrinterContext>();
  const std::wstring wideName = ToWide(name);
  context->dc = CreateDCW(L"WINSPOOL", wideName.c_str(), nullptr, nullptr);
  if (!context->dc) {
    throw PlatformError{kPrinterErrorNumber, u"Printer error: the printer \"" + name +
                                                 u"\" cannot be opened: " +
                                                 LastErrorText(GetLastError()) + u"."};
  }
  HDC dc = context->dc;
  PrintDevice device;
  device.name = name;
  // The page size is in device pixels, which is what SendJob passes to LayOutPages.
  device.pageWidth = GetDeviceCaps(dc, HORZRES);
  device.pageHeight = GetDeviceCaps(dc, VERTRES);
  // The text goes before the context: its fonts are deselected from a context still alive.
  auto text = std::shared_ptr<GdiText>(new GdiText(dc), [context](GdiText* t) { delete t; });
  UseGdiText(device, text);
  device.startDoc = [context](std::u16string_view jobName) {
    const std::wstring name = ToWide(jobName);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    // StartDocW gives a positive job identifier on success, and zero or less on failure.
    return StartDocW(context->dc, &document) > 0;
  };
  device.startPage = [context] { return StartPage(context->dc) > 0; };
  device.endPage = [context] { return EndPage(context->dc) > 0; };
  device.endDoc = [context] { return EndDoc(context->dc) > 0; };
  device.abortDoc = [context] { AbortDoc(context->dc); };
  return device;
}

}  // namespace win::win32
