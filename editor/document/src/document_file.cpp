#include "document/document_file.h"

#include <new>

#include "file_error.h"

namespace editor {

std::string NativePath(std::u16string_view fileName) { return EncodeText(fileName, Utf8Charset()); }

win::PlatformError TooLargeToOpenError(const std::string& path) {
  return detail::OutOfMemoryError(path);
}

std::variant<Document, win::PlatformError> OpenDocument(const std::string& path,
                                                        const Charset& charset) {
  auto bytes = ReadDocumentFile(path);
  if (auto* error = std::get_if<win::PlatformError>(&bytes)) return std::move(*error);
  try {
    return DecodeDocument(std::get<std::string>(bytes), charset);
  } catch (const std::bad_alloc&) {
    return detail::OutOfMemoryError(path);
  }
}

std::optional<win::PlatformError> SaveDocument(const std::string& path, const Document& document,
                                               const Charset& charset) {
  std::string bytes;
  try {
    bytes = EncodeDocument(document, charset);
  } catch (const std::bad_alloc&) {
    return detail::FileError(kErrorOutOfMemory, "Out of memory", path);
  }
  return WriteDocumentFile(path, bytes);
}

}  // namespace editor
