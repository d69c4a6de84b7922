#pragma once
// Reading and writing the editor's files. Every failure comes back as one PlatformError with a
// classic run-time error number and a description naming the file and the system's reason;
// nothing is thrown, and a failed call changes no file.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "document/charset.h"
#include "document/document_format.h"
#include "window/platform_error.h"

namespace editor {

// Writes a file's bytes through write in consecutive pieces and returns false when write
// returned false.
using ByteSource = std::function<bool(const ByteWriter& write)>;

// Run-time error numbers the file operations report.
inline constexpr int kErrorOutOfMemory = 7;
inline constexpr int kErrorBadFileName = 52;
inline constexpr int kErrorFileNotFound = 53;
inline constexpr int kErrorDeviceIo = 57;
inline constexpr int kErrorDiskFull = 61;
inline constexpr int kErrorTooManyFiles = 67;
inline constexpr int kErrorPermissionDenied = 70;
inline constexpr int kErrorPathFileAccess = 75;
inline constexpr int kErrorPathNotFound = 76;

// A file name as the file dialog gives it (UTF-16) to the path the system takes (UTF-8 bytes,
// lone U+DC80..U+DCFF as the bytes they stand for).
std::string NativePath(std::u16string_view fileName);

// The whole content of a regular file, of any size that memory allows (kErrorOutOfMemory where
// it does not). Folders, devices, named pipes and sockets are refused without reading (and
// without waiting for a pipe's writer).
std::variant<std::string, win::PlatformError> ReadDocumentFile(const std::string& path);

// Replaces the file's content with bytes, or creates the file. A symbolic link is followed to
// the file it names, which is written (created if the link dangles); the link stays. A link
// in a folder not the user's own is followed only when it is the user's or root's, and in a
// sticky, world-writable folder only when it is the user's or the folder owner's (the save fails
// with "Permission denied"; Open follows the same rule). The bytes go to a new file in the
// target's folder, unnamed while it is written where the file system allows, that is flushed
// and renamed over the target, so a failure or a kill half way leaves an existing file as it
// was and nothing beside it; the new file keeps the old one's permissions, ACL, user
// attributes and, where the system allows, its owner. Where the folder does not let us create
// or rename a file but the file itself is writable, where its owner or attributes cannot be
// kept, or where it has other names (hard links), the file is rewritten in place: opened
// without following a link, checked to be the file examined, its new size reserved on disk,
// and its old content kept in the user's cache folder until the new content is on disk (a
// failed write's message names that copy). A target that exists and is not a regular file is
// refused before anything is written.
// On Windows the flushed new file replaces the old one with ReplaceFileW, which keeps its
// attributes and security (MoveFileExW where that fails); a file with the read-only attribute
// is refused; a link is followed to the file it finally names only when that file exists. The
// rewrite in place there keeps no recovery copy and does not look for hard links.
//
// The bytes come from a source that writes them piece by piece and is asked for them again where
// a save falls back to rewriting in place (which also counts them first, to reserve the space),
// so it must give the same bytes every time. A source that throws std::bad_alloc fails the save
// with kErrorOutOfMemory, as a failed write does.
std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    const ByteSource& bytes);
std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    std::string_view bytes);

// Error 7 for a file whose text was read but would not fit in the text box.
win::PlatformError TooLargeToOpenError(const std::string& path);

// ReadDocumentFile, then DecodeDocument; kErrorOutOfMemory when the text does not fit.
std::variant<Document, win::PlatformError> OpenDocument(const std::string& path,
                                                        const Charset& charset);

// EncodeDocument as the bytes of WriteDocumentFile: the text is encoded and written as it is
// read, never as one copy of the whole file.
std::optional<win::PlatformError> SaveDocument(const std::string& path, const TextReader& text,
                                               LineBreak appendedBreak, const Charset& charset);

}  // namespace editor
