/*
 * Joins file access to document conversion: opening reads the file's bytes whole and then decodes
 * them with the given charset. Saving and raw writes each pass WriteDocumentFile a producer that
 * is handed a ByteWriter and returns whether writing went on.
 */
#include "document/document_file.h"

#include <new>
#include <utility>

#include "file_error.h"

namespace editor {

std::string NativePath(std::u16string_view fileName) { return EncodeText(fileName, Utf8Charset()); }

win::PlatformError TooLargeToOpenError(const std::string& path) {
  return detail::OutOfMemoryError(path);
}

std::optional<win::PlatformError> WriteDocumentFile(const std::string& path,
                                                    std::string_view bytes) {
  return WriteDocumentFile(path, [bytes](const ByteWriter& write) { return write(bytes); });
}

std::variant<Document, win::PlatformError> OpenDocument(const std::string& path,
                                                        const Charset& charset) {
  auto bytes = ReadDocumentFile(path);
  // A read failure is passed back as is, and nothing is decoded.
  if (auto* error = std::get_if<win::PlatformError>(&bytes)) return std::move(*error);
  try {
    return DecodeDocument(std::get<std::string>(std::move(bytes)), charset);
  } catch (const std::bad_alloc&) {
    // Running out of memory while decoding becomes a returned error naming the path rather than an
    // exception.
    return detail::OutOfMemoryError(path);
  }
}

std::optional<win::PlatformError> SaveDocument(const std::string& path, const TextReader& text,
                                               LineBreak appendedBreak, const Charset& charset) {
  return WriteDocumentFile(path, [&](const ByteWriter& write) {
    return EncodeDocument(text, appendedBreak, charset, write);
  });
}

}  // namespace editor
