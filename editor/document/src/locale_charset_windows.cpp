/*
 * Reports the ANSI code page as a character set.
 */
#include <windows.h>

#include <string>

#include "document/charset.h"

namespace editor {

Charset LocaleCharset() {
  const UINT codePage = GetACP();
  if (codePage == CP_UTF8) return Utf8Charset();
  // Code page 1252 becomes "CP1252".
  return Charset{"CP" + std::to_string(codePage)};
}

}  // namespace editor
