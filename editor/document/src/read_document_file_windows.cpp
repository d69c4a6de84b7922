#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "document/document_file.h"
#include "file_error.h"
#include "read_to_end.h"
#include "windows_file.h"

namespace editor {

using detail::ErrorFromWindows;

std::variant<std::string, win::PlatformError> ReadDocumentFile(const std::string& path) {
  if (path.empty()) {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  const std::wstring widePath = detail::WidePath(path);
  // A folder cannot be opened as a file at all; asking first gives the user the reason.
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorFromWindows(GetLastError(), path);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return detail::NotRegularFileError("a folder", path);
  }

  // Others may go on writing, renaming or deleting the file while we read it, as on Linux.
  detail::FileHandle file(CreateFileW(widePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsOpen()) return ErrorFromWindows(GetLastError(), path);
  const DWORD type = GetFileType(file.handle);
  if (type != FILE_TYPE_DISK) return detail::NotDiskFileError(type, path);

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle, &size)) return ErrorFromWindows(GetLastError(), path);
  return detail::ReadToEnd(
      static_cast<std::uint64_t>(size.QuadPart), path,
      [&](char* into, std::size_t room) -> std::variant<std::size_t, win::PlatformError> {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(room, DWORD{1} << 30));
        if (!ReadFile(file.handle, into, wanted, &count, nullptr)) {
          return ErrorFromWindows(GetLastError(), path);
        }
        return std::size_t{count};
      });
}

}  // namespace editor
