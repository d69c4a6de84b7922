# The Windows build's packages, made by `cpack` in the build folder (CPack's NSIS and ZIP
# generators, Debian's makensis for the first):
#   ostiv-<version>-win64.exe (or -win32.exe): the installer (resources/windows/package/
#     NSIS.template.in): both programs and the licence into Program Files, Start-menu entries,
#     an uninstaller under Add or Remove Programs;
#   ostiv-<version>-win64.zip (or -win32.zip): the portable folder ostiv-<version>-win64 with
#     both programs, a README and the licence, for running without installing.
# The programs need nothing beside them: the C++ runtime is linked in (cmake/MingwCommon.cmake)
# and every DLL they load is the system's.
include_guard(GLOBAL)
include("${PROJECT_SOURCE_DIR}/resources/versions.cmake")

set(package_sources "${PROJECT_SOURCE_DIR}/resources/windows/package")
set(package_files "${PROJECT_BINARY_DIR}/package")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(windows_bits win64)
  set(OSTIV_WINDOWS_EDITION "64-bit Windows")
  set(nsis_target amd64-unicode)
  set(nsis_defines "!define MULTIUSER_USE_PROGRAMFILES64")
else()
  set(windows_bits win32)
  set(OSTIV_WINDOWS_EDITION "32-bit Windows")
  # Windows 2000 and later, XP among them.
  set(nsis_target x86-unicode)
  set(nsis_defines "")
endif()
set(package_file_name "${OSTIV_PACKAGE_NAME}-${OSTIV_PACKAGE_VERSION}-${windows_bits}")

# ---- the licence and the portable folder's README, with Windows line ends ----------------------

# The licence is the Debian package's copyright record, read back into plain text: its Copyright
# line, then the License paragraph without the record's indentation.
string(SUBSTRING "${OSTIV_PACKAGE_RELEASE_DATE}" 0 4 OSTIV_COPYRIGHT_YEAR)
configure_file("${PROJECT_SOURCE_DIR}/resources/debian/copyright.in"
               "${package_files}/copyright" @ONLY)
file(STRINGS "${package_files}/copyright" copyright_lines)
set(copyright_notice)
set(licence_text)
set(in_licence OFF)
foreach(line IN LISTS copyright_lines)
  if(line MATCHES "^Copyright: (.*)$")
    set(copyright_notice "Copyright ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^License: ")
    set(in_licence ON)
  elseif(in_licence AND line MATCHES "^ \\.$")
    string(APPEND licence_text "\n")
  elseif(in_licence AND line MATCHES "^ (.*)$")
    string(APPEND licence_text "${CMAKE_MATCH_1}\n")
  else()
    set(in_licence OFF)
  endif()
endforeach()
if(NOT copyright_notice OR NOT licence_text)
  message(FATAL_ERROR "resources/debian/copyright.in has no Copyright line or License text")
endif()
set(licence "${package_files}/LICENSE.txt")
file(CONFIGURE OUTPUT "${licence}" CONTENT "${copyright_notice}\n\n${licence_text}"
     NEWLINE_STYLE CRLF)

set(OSTIV_PROFILER_EXE "ostivprof.exe")
set(OSTIV_PROFILER_NAME "${OSTIV_ostivprof_PRODUCT_NAME}")
set(OSTIV_PROFILER_VERSION "${OSTIV_ostivprof_DISPLAY_VERSION}")
set(OSTIV_EDITOR_EXE "Ostivpenmorrow.exe")
set(OSTIV_EDITOR_NAME "${OSTIV_Ostivpenmorrow_PRODUCT_NAME}")
set(OSTIV_EDITOR_VERSION "${OSTIV_Ostivpenmorrow_DISPLAY_VERSION}")
set(OSTIV_INSTALLER_NAME "${package_file_name}.exe")
string(LENGTH "${OSTIV_VENDOR} ${OSTIV_PACKAGE_VERSION} for ${OSTIV_WINDOWS_EDITION}, portable"
       rule_length)
string(REPEAT "=" ${rule_length} OSTIV_README_RULE)
configure_file("${package_sources}/README.txt.in" "${package_files}/README.txt" @ONLY
               NEWLINE_STYLE CRLF)

# ---- what each package holds -------------------------------------------------------------------

# "programs" goes into both packages; "portable" (the README, which says nothing gets installed)
# into the ZIP alone.
install(TARGETS ${OSTIV_PROGRAMS} RUNTIME DESTINATION . COMPONENT programs)
install(FILES "${licence}" DESTINATION . COMPONENT programs)
install(FILES "${package_files}/README.txt" DESTINATION . COMPONENT portable)

# ---- CPack -------------------------------------------------------------------------------------

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "${OSTIV_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "${OSTIV_VENDOR}")
set(CPACK_PACKAGE_VERSION "${OSTIV_PACKAGE_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "${package_file_name}")
set(CPACK_RESOURCE_FILE_LICENSE "${licence}")
set(CPACK_STRIP_FILES ON)
# One package of fixed content each: the programs, the licence, and for the ZIP the README.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE "${package_files}/CPackProjectConfig.cmake")
file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}" CONTENT [==[
# Read by cpack for each generator: which components each package holds.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INSTALL_CMAKE_PROJECTS "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;ALL;/")
  # The ZIP unpacks into one folder, named like the ZIP, rather than spilling into the current one.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "@PROJECT_BINARY_DIR@;@PROJECT_NAME@;programs;/")
endif()
]==] @ONLY)

# The installer. The template is found on the module path; the entry under Add or Remove
# Programs keeps one key across versions, so that an upgrade replaces it.
list(PREPEND CMAKE_MODULE_PATH "${package_sources}")
set(CPACK_NSIS_PACKAGE_NAME "${OSTIV_ostivprof_PRODUCT_NAME} and ${OSTIV_Ostivpenmorrow_PRODUCT_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${CPACK_NSIS_PACKAGE_NAME}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${OSTIV_VENDOR}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${OSTIV_PACKAGE_NAME}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "ostivprof.exe")
set(CPACK_OSTIV_NSIS_TARGET "${nsis_target}")
set(CPACK_OSTIV_NSIS_DEFINES "${nsis_defines}")
set(CPACK_OSTIV_NSIS_ICON "${PROJECT_BINARY_DIR}/resources/windows/icons/ostivprof.ico")
set(CPACK_OSTIV_NSIS_FILE_VERSION "${OSTIV_PACKAGE_VERSION}.0")
set(CPACK_OSTIV_NSIS_COPYRIGHT "${copyright_notice}")
# A Start-menu entry per program, named by its product name and showing its own icon, as NSIS
# macros in a file of their own: CPackConfig.cmake would mangle the quotes and backslashes.
set(create)
set(delete)
foreach(program IN LISTS OSTIV_PROGRAMS)
  set(link "$SMPROGRAMS\\${OSTIV_${program}_PRODUCT_NAME}.lnk")
  set(exe "$INSTDIR\\${program}.exe")
  string(APPEND create "  CreateShortCut \"${link}\" \"${exe}\" \"\" \"${exe}\" 0 SW_SHOWNORMAL \"\" "
                       "\"${OSTIV_${program}_DESCRIPTION}\"\n")
  string(APPEND delete "  Delete \"${link}\"\n")
endforeach()
set(CPACK_OSTIV_NSIS_SHORTCUTS "${package_files}/shortcuts.nsh")
file(CONFIGURE OUTPUT "${CPACK_OSTIV_NSIS_SHORTCUTS}" CONTENT
     "!macro OstivCreateShortcuts\n${create}!macroend\n!macro OstivDeleteShortcuts\n${delete}!macroend\n")

include(CPack)
