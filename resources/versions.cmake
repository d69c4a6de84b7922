# The one place where the programs' records are written down: names, versions and icons.
# Everything that carries a name or a version (the generated version headers, the record embedded in each binary, the
# desktop entries, the AppStream metainfo and the Debian package) is generated from here, so a
# new release changes these lines and nothing else.

set(OSTIV_PROGRAMS ostivprof Ostivpenmorrow)
set(OSTIV_ICON_SIZES 16 32 48 64 128 256)

# Shared by both programs. Language and code page are kept in Windows' terms as well, for a
# future Windows version resource made from this same file.
set(OSTIV_VENDOR "Ostiv")
set(OSTIV_LANGUAGE "en-US")
set(OSTIV_LANGUAGE_ID 0x0409)
set(OSTIV_CODEPAGE 1252)
# Reverse-DNS prefix of the desktop entries' and AppStream components' ids.
set(OSTIV_APP_ID_PREFIX "org.ostiv")

# RELEASE_DATE is the day this version was first packaged for Linux; AppStream wants a date
# on every release it lists.

# ostivprof
set(OSTIV_ostivprof_FILE_VERSION "8.0.0.0")
set(OSTIV_ostivprof_PRODUCT_VERSION "8.0.0.0")
set(OSTIV_ostivprof_DISPLAY_VERSION "8.00")
set(OSTIV_ostivprof_PRODUCT_NAME "Ostiv System Profiler")
set(OSTIV_ostivprof_DESCRIPTION "Ostiv System Profiler")
set(OSTIV_ostivprof_RELEASE_DATE "2026-12-17")
# The program's own icon comes first; frmwininfo has an image of its own.
set(OSTIV_ostivprof_ICONS ostivprof ostivprof-wininfo)

# Ostivpenmorrow
set(OSTIV_Ostivpenmorrow_FILE_VERSION "2.0.0.0")
set(OSTIV_Ostivpenmorrow_PRODUCT_VERSION "2.0.0.0")
set(OSTIV_Ostivpenmorrow_DISPLAY_VERSION "2.00")
set(OSTIV_Ostivpenmorrow_PRODUCT_NAME "Ostiv Penmorrow")
set(OSTIV_Ostivpenmorrow_DESCRIPTION "Ostiv Penmorrow")
set(OSTIV_Ostivpenmorrow_RELEASE_DATE "2026-12-17")
set(OSTIV_Ostivpenmorrow_ICONS Ostivpenmorrow)

# The Debian package holds both programs, so it has a version of its own. Its changelog entry
# is dated RELEASE_DATE.
set(OSTIV_PACKAGE_NAME "ostiv")
set(OSTIV_PACKAGE_VERSION "1.0.0")
set(OSTIV_PACKAGE_RELEASE 1)
set(OSTIV_PACKAGE_RELEASE_DATE "2026-12-17")
set(OSTIV_PACKAGE_MAINTAINER "${OSTIV_VENDOR} <packages@ostiv.org>")

# Sets, in the caller's scope, the variables the templates under resources/ use for one
# program: OSTIV_INTERNAL_NAME, OSTIV_FILE_VERSION, OSTIV_APP_ID, ...
macro(ostiv_select_program program)
  if(NOT DEFINED OSTIV_${program}_FILE_VERSION)
    message(FATAL_ERROR "resources/versions.cmake has no version record for '${program}'")
  endif()
  set(OSTIV_INTERNAL_NAME "${program}")
  string(TOLOWER "${program}" _ostiv_lower)
  set(OSTIV_APP_ID "${OSTIV_APP_ID_PREFIX}.${_ostiv_lower}")
  foreach(_ostiv_field FILE_VERSION PRODUCT_VERSION DISPLAY_VERSION PRODUCT_NAME DESCRIPTION
                       RELEASE_DATE)
    set(OSTIV_${_ostiv_field} "${OSTIV_${program}_${_ostiv_field}}")
  endforeach()
  string(REPLACE "." ";" _ostiv_parts "${OSTIV_FILE_VERSION}")
  list(GET _ostiv_parts 0 OSTIV_VERSION_MAJOR)
  list(GET _ostiv_parts 1 OSTIV_VERSION_MINOR)
  list(GET _ostiv_parts 2 OSTIV_VERSION_PATCH)
  list(GET _ostiv_parts 3 OSTIV_VERSION_BUILD)
  set(OSTIV_VERSION_RECORD
      "FileVersion=${OSTIV_FILE_VERSION};ProductVersion=${OSTIV_PRODUCT_VERSION};DisplayVersion=${OSTIV_DISPLAY_VERSION};ProductName=${OSTIV_PRODUCT_NAME};FileDescription=${OSTIV_DESCRIPTION};InternalName=${OSTIV_INTERNAL_NAME};CompanyName=${OSTIV_VENDOR};Language=${OSTIV_LANGUAGE}")
endmacro()
