# A Debian package of both programs: `cpack -G DEB` in the build directory. Its contents are
# what cmake/Install.cmake installs, under /usr.
include_guard(GLOBAL)
include("${PROJECT_SOURCE_DIR}/resources/versions.cmake")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${OSTIV_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "${OSTIV_VENDOR}")
set(CPACK_PACKAGE_VERSION "${OSTIV_PACKAGE_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${OSTIV_PACKAGE_NAME}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Not starting with the package's name: the name is shown beside it already.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "system profiler and plain-text editor for the desktop")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Two small desktop programs:\n"
       "${OSTIV_ostivprof_PRODUCT_NAME} ${OSTIV_ostivprof_DISPLAY_VERSION} (ostivprof) shows the first\n"
       "network adapter's hardware address, the system's drives and the operating\n"
       "system's version.\n"
       "${OSTIV_Ostivpenmorrow_PRODUCT_NAME} ${OSTIV_Ostivpenmorrow_DISPLAY_VERSION} (Ostivpenmorrow) is a plain-text editor with one\n"
       "text box that opens, saves and prints text files.")
# The version records live in an allocated section, which stripping keeps.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${OSTIV_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OSTIV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Left unset, CPack asks dpkg for the build machine's architecture.
unset(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
# Library dependencies come from the binaries through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time, so no linked library names it; without it neither
# program can open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The windows name Arial; these fonts have its metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

include(CPack)
