# The Windows build's package: a ZIP with both programs at its top, `cpack` in the build
# directory (ostiv-<version>-win64.zip or -win32.zip). The programs need nothing beside them:
# the C++ runtime is linked in (cmake/MingwCommon.cmake) and every DLL they load is the system's.
include_guard(GLOBAL)
include("${PROJECT_SOURCE_DIR}/resources/versions.cmake")

install(TARGETS ${OSTIV_PROGRAMS} RUNTIME DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(windows_bits win64)
else()
  set(windows_bits win32)
endif()

set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_NAME "${OSTIV_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "${OSTIV_VENDOR}")
set(CPACK_PACKAGE_VERSION "${OSTIV_PACKAGE_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "${OSTIV_PACKAGE_NAME}-${OSTIV_PACKAGE_VERSION}-${windows_bits}")
# The programs at the archive's top, not in a folder named after the archive.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
