#include <windows.h>

#include <algorithm>
#include <new>

#include "document/document_file.h"
#include "file_error.h"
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
  if (static_cast<unsigned long long>(size.QuadPart) > kMaxDocumentFileBytes) {
    return detail::OutOfMemoryError(path);
  }
  try {
    // One byte beyond the size, so the read that finds the end needs no bigger buffer; a file
    // that grows while we read makes the buffer grow.
    std::string bytes(static_cast<std::size_t>(size.QuadPart) + 1, '\0');
    std::size_t used = 0;
    while (true) {
      if (used == bytes.size()) {
        if (used > kMaxDocumentFileBytes) return detail::OutOfMemoryError(path);
        bytes.resize(std::min(std::max<std::size_t>(used * 2, 65536), kMaxDocumentFileBytes + 1));
      }
      const DWORD wanted =
          static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, DWORD{1} << 30));
      DWORD count = 0;
      if (!ReadFile(file.handle, bytes.data() + used, wanted, &count, nullptr)) {
        return ErrorFromWindows(GetLastError(), path);
      }
      if (count == 0) break;
      used += count;
    }
    if (used > kMaxDocumentFileBytes) return detail::OutOfMemoryError(path);
    bytes.resize(used);
    return bytes;
  } catch (const std::bad_alloc&) {
    return detail::OutOfMemoryError(path);
  }
}

}  // namespace editor
