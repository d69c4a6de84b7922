/*
 * Reports the current locale's character set, by nl_langinfo(CODESET).
 */
#include <langinfo.h>
#include <strings.h>

#include "document/charset.h"

namespace editor {

Charset LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  // A missing, empty or ASCII codeset is taken as UTF-8.
  if (codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
      strcasecmp(codeset, "ASCII") == 0 || strcasecmp(codeset, "US-ASCII") == 0) {
    return Utf8Charset();
  }
  return Charset{codeset};
}

}  // namespace editor
