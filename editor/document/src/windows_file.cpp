/*
 * Turns Windows file names and error codes into what the rest of the editor expects. WidePath
 * decodes a UTF-8 path, escapes included, into UTF-16 for the wide Windows calls. ErrorFromWindows
 * looks the code up in kKnownErrors and builds a FileError from the matching row's number and
 * reason. A code missing from the table takes the system's own message from SystemMessage.
 * NotDiskFileError names the kind of handle that is not a disk file.
 */
#include "windows_file.h"

#include <string>

#include "document/document_file.h"
#include "file_error.h"
#include "text_codecs.h"

namespace editor::detail {
namespace {

struct KnownError {
  DWORD code;
  int number;
  const char* reason;  // glibc's text for the errno the Linux build would have seen
};

// Several codes share one number and reason, and ErrorFromWindows takes the first row whose code
// matches.
constexpr KnownError kKnownErrors[] = {
    {ERROR_FILE_NOT_FOUND, kErrorFileNotFound, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, kErrorPathNotFound, "No such file or directory"},
    {ERROR_INVALID_DRIVE, kErrorPathNotFound, "No such file or directory"},
    {ERROR_BAD_NETPATH, kErrorPathNotFound, "No such file or directory"},
    {ERROR_DIRECTORY, kErrorPathNotFound, "Not a directory"},
    {ERROR_ACCESS_DENIED, kErrorPermissionDenied, "Permission denied"},
    {ERROR_SHARING_VIOLATION, kErrorPermissionDenied, "Permission denied"},
    {ERROR_LOCK_VIOLATION, kErrorPermissionDenied, "Permission denied"},
    {ERROR_WRITE_PROTECT, kErrorPermissionDenied, "Read-only file system"},
    {ERROR_DISK_FULL, kErrorDiskFull, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, kErrorDiskFull, "No space left on device"},
    {ERROR_FILE_TOO_LARGE, kErrorDiskFull, "File too large"},
    {ERROR_CRC, kErrorDeviceIo, "Input/output error"},
    {ERROR_READ_FAULT, kErrorDeviceIo, "Input/output error"},
    {ERROR_WRITE_FAULT, kErrorDeviceIo, "Input/output error"},
    {ERROR_GEN_FAILURE, kErrorDeviceIo, "Input/output error"},
    {ERROR_IO_DEVICE, kErrorDeviceIo, "Input/output error"},
    {ERROR_NOT_ENOUGH_MEMORY, kErrorOutOfMemory, "Cannot allocate memory"},
    {ERROR_OUTOFMEMORY, kErrorOutOfMemory, "Cannot allocate memory"},
    {ERROR_FILENAME_EXCED_RANGE, kErrorBadFileName, "File name too long"},
    {ERROR_INVALID_NAME, kErrorBadFileName, "Invalid argument"},
    {ERROR_BAD_PATHNAME, kErrorBadFileName, "Invalid argument"},
    {ERROR_TOO_MANY_OPEN_FILES, kErrorTooManyFiles, "Too many open files"},
};

std::u16string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
  // buffer, hence the cast of &buffer; language 0 lets the system choose.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    // wchar_t is 16 bits on Windows, so the units copy over unchanged; length does not count the
    // terminator.
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
    // The system's messages end with a line break and often a full stop; ours go on ": name".
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ' ||
                             text.back() == u'.')) {
      text.pop_back();
    }
  }
  // Freed whether or not any text was taken from it.
  if (buffer != nullptr) LocalFree(buffer);
  if (text.empty()) {
    // Reached when the system has no text or trimming left nothing, e.g. "System error 1234";
    // being ASCII, it widens byte by byte.
    const std::string code = "System error " + std::to_string(error);
    text.assign(code.begin(), code.end());
  }
  return text;
}

}  // namespace

std::wstring WidePath(const std::string& path) {
  const std::u16string text = DecodeUtf8(path);
  // Each char16_t, escape surrogates included, fits a 16-bit wchar_t unchanged.
  return std::wstring(text.begin(), text.end());
}

win::PlatformError ErrorFromWindows(DWORD error, std::string_view shown) {
  for (const KnownError& known : kKnownErrors) {
    if (known.code == error) return FileError(known.number, known.reason, shown);
  }
  return FileError(kErrorPathFileAccess, SystemMessage(error), shown);
}

win::PlatformError NotDiskFileError(DWORD fileType, std::string_view shown) {
  switch (fileType) {
    case FILE_TYPE_CHAR:
      return NotRegularFileError("a character device", shown);
    case FILE_TYPE_PIPE:
      return NotRegularFileError("a named pipe", shown);
    // FILE_TYPE_UNKNOWN and any other type land here.
    default:
      return NotRegularFileError("a special file", shown);
  }
}

}  // namespace editor::detail
