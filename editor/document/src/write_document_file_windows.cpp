#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <variant>

#include "document/document_file.h"
#include "file_error.h"
#include "reserve_space_windows.h"
#include "win32_runtime/system_function.h"
#include "windows_file.h"

namespace editor {
namespace {

using detail::ErrorFromWindows;
using detail::FileHandle;

// The file written, and how messages name it: by the link the user chose as well, if any.
struct Target {
  std::string path;
  std::wstring widePath;
  std::string shown;
};

win::PlatformError Fail(DWORD error, const Target& target) {
  return ErrorFromWindows(error, target.shown);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    // "C:name" lies in drive C's current folder.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
  }
  return path.substr(0, separator + 1);
}

std::wstring NameOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::string Utf8(const std::wstring& text) {
  const std::u16string units(text.begin(), text.end());
  return EncodeText(units, Utf8Charset());
}

using GetFinalPathNameByHandleFn = DWORD WINAPI(HANDLE, LPWSTR, DWORD, DWORD);

// A symbolic link is saved through, to the file it names, so that the link stays a link. The
// platform resolves the whole chain; a name that is no link is kept as the user gave it. So is
// every name on Windows XP, which has no call to resolve one, but no symbolic links to files
// either: its reparse points on files are not links.
std::wstring ResolveLink(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  static GetFinalPathNameByHandleFn* const finalPath =
      win32_runtime::SystemFunction<GetFinalPathNameByHandleFn>(L"kernel32.dll",
                                                                "GetFinalPathNameByHandleW");
  if (!finalPath) return path;
  FileHandle file(CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return path;
  std::wstring resolved(MAX_PATH, L'\0');
  DWORD length = finalPath(file.handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  if (length >= resolved.size()) {
    resolved.resize(length + 1);
    length = finalPath(file.handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
  }
  if (length == 0 || length >= resolved.size()) return path;
  resolved.resize(length);
  // "\\?\C:\folder\file" to "C:\folder\file": the long form is kept only where it is needed.
  if (resolved.rfind(L"\\\\?\\", 0) == 0 && resolved.size() > 6 && resolved[5] == L':') {
    resolved.erase(0, 4);
  }
  return resolved;
}

// ERROR_SUCCESS or the error of the failed write.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), DWORD{1} << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), wanted, &written, nullptr)) return GetLastError();
    // A write that takes nothing and reports no error is a full disk.
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// Writes what the source gives at the file's current position.
std::optional<win::PlatformError> WriteAll(HANDLE file, const ByteSource& source,
                                           const Target& target) {
  DWORD error = ERROR_SUCCESS;
  try {
    const bool complete = source([&](std::string_view bytes) {
      error = WriteAll(file, bytes);
      return error == ERROR_SUCCESS;
    });
    if (!complete && error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
  } catch (const std::bad_alloc&) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (error != ERROR_SUCCESS) return Fail(error, target);
  return std::nullopt;
}

// How many bytes the source gives: the rewrite in place reserves them before it writes.
std::variant<std::uint64_t, win::PlatformError> CountBytes(const ByteSource& source,
                                                           const Target& target) {
  std::uint64_t size = 0;
  try {
    source([&size](std::string_view bytes) {
      size += bytes.size();
      return true;
    });
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, target);
  }
  return size;
}

// The temporary file beside the target; removed unless it has been moved over the target.
struct TemporaryFile {
  std::wstring path;
  FileHandle file{INVALID_HANDLE_VALUE};
  bool moved = false;

  ~TemporaryFile() {
    if (file.IsOpen()) file.Close();
    if (!path.empty() && !moved) DeleteFileW(path.c_str());
  }

  // CREATE_NEW never takes over someone else's file; a name in use means trying the next.
  DWORD Create(const std::wstring& folder, const std::wstring& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      wchar_t suffix[40];
      std::swprintf(suffix, 40, L".%lx%lx%x.tmp", GetCurrentProcessId(), GetTickCount(), counter++);
      std::wstring candidate = folder;
      if (!candidate.empty() && !IsSeparator(candidate.back()) && candidate.back() != L':') {
        candidate += L'\\';
      }
      candidate += L"~" + name.substr(0, 200) + suffix;
      file.handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file.IsOpen()) {
        path = std::move(candidate);
        return ERROR_SUCCESS;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
  }
};

// For a folder we may not create files in: rewrite the file itself. Its new size is reserved
// first, so a full disk shows before the old content is touched.
std::optional<win::PlatformError> WriteInPlace(const Target& target, const ByteSource& bytes) {
  FileHandle file(CreateFileW(target.widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return Fail(GetLastError(), target);
  auto counted = CountBytes(bytes, target);
  if (auto* error = std::get_if<win::PlatformError>(&counted)) return std::move(*error);
  if (const DWORD error = detail::ReserveSpace(file.handle, std::get<std::uint64_t>(counted));
      error != ERROR_SUCCESS) {
    return Fail(error, target);
  }
  if (auto error = WriteAll(file.handle, bytes, target)) return error;
  if (!SetEndOfFile(file.handle)) return Fail(GetLastError(), target);
  if (!FlushFileBuffers(file.handle)) return Fail(GetLastError(), target);
  if (!file.Close()) return Fail(GetLastError(), target);
  return std::nullopt;
}

}  // namespace

std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    const ByteSource& bytes) {
  if (path.empty() || path.back() == '/' || path.back() == '\\') {
    return detail::FileError(kErrorBadFileName, "Bad file name", path);
  }
  Target target;
  const std::wstring chosen = detail::WidePath(path);
  DWORD attributes = GetFileAttributesW(chosen.c_str());
  target.widePath =
      attributes == INVALID_FILE_ATTRIBUTES ? chosen : ResolveLink(chosen, attributes);
  target.path = target.widePath == chosen ? path : Utf8(target.widePath);
  target.shown = target.path == path ? path : target.path + ", named by the link " + path;
  if (target.widePath != chosen) attributes = GetFileAttributesW(target.widePath.c_str());

  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Fail(error, target);
  }
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return detail::NotRegularFileError("a folder", target.shown);
  }
  // A file the user may not write stays as it is, even where the folder would let us replace
  // it. The read-only attribute is asked for itself: an administrator may open such a file.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return Fail(ERROR_ACCESS_DENIED, target);
  }
  if (exists) {
    FileHandle probe(CreateFileW(target.widePath.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.IsOpen()) return Fail(GetLastError(), target);
    const DWORD type = GetFileType(probe.handle);
    if (type != FILE_TYPE_DISK) return detail::NotDiskFileError(type, target.shown);
  }

  TemporaryFile temporary;
  if (const DWORD error = temporary.Create(FolderOf(target.widePath), NameOf(target.widePath));
      error != ERROR_SUCCESS) {
    if (exists && error == ERROR_ACCESS_DENIED) return WriteInPlace(target, bytes);
    return Fail(error, target);
  }
  if (auto error = WriteAll(temporary.file.handle, bytes, target)) return error;
  if (!FlushFileBuffers(temporary.file.handle)) return Fail(GetLastError(), target);
  if (!temporary.file.Close()) return Fail(GetLastError(), target);

  // ReplaceFileW keeps the old file's attributes, security and creation time, as the Linux
  // build keeps permissions and owner. Where it cannot, the plain move still replaces the file
  // in one step.
  if (exists && ReplaceFileW(target.widePath.c_str(), temporary.path.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    temporary.moved = true;
    return std::nullopt;
  }
  if (!MoveFileExW(temporary.path.c_str(), target.widePath.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if (exists && error == ERROR_ACCESS_DENIED) return WriteInPlace(target, bytes);
    return Fail(error, target);
  }
  temporary.moved = true;
  return std::nullopt;
}

}  // namespace editor
