#include "file_error.h"

#include <string>

#include "document/charset.h"
#include "document/document_file.h"
#include "text_codecs.h"

namespace editor::detail {
namespace {

// Escaped bytes would show as lone surrogates; a message box shows U+FFFD instead.
std::u16string DisplayText(std::string_view bytes, const Charset& charset) {
  std::u16string text = DecodeText(bytes, charset);
  for (char16_t& unit : text) {
    if (IsByteEscape(unit)) unit = u'\uFFFD';
  }
  return text;
}

}  // namespace

win::PlatformError FileError(int number, std::u16string reason, std::string_view shown) {
  reason += u": ";
  // File names are UTF-8 whatever the locale: that is how the file dialog hands them over.
  reason += DisplayText(shown, Utf8Charset());
  return win::PlatformError{number, std::move(reason)};
}

win::PlatformError FileError(int number, std::string_view reason, std::string_view shown) {
  return FileError(number, DisplayText(reason, LocaleCharset()), shown);
}

win::PlatformError NotRegularFileError(std::string_view kind, std::string_view shown) {
  return FileError(kErrorPathFileAccess, std::string("Not a regular file but ") + std::string(kind),
                   shown);
}

win::PlatformError OutOfMemoryError(std::string_view shown) {
  return FileError(kErrorOutOfMemory, "Out of memory: the file is too large to open in the editor",
                   shown);
}

}  // namespace editor::detail
