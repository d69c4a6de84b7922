# Where `cmake --install` (and the Debian package, which is made from it) puts the two programs
# and what a desktop needs to show them: desktop entries, hicolor icons and AppStream metainfo;
# and their manual pages, with the package's copyright and changelog.
# Included from the top-level CMakeLists.txt after the programs and resources/ are added.
include_guard(GLOBAL)
include(GNUInstallDirs)
include("${PROJECT_SOURCE_DIR}/resources/versions.cmake")

if(NOT DEFINED OSTIV_RESOURCES_BINARY_DIR)
  message(FATAL_ERROR "cmake/Install.cmake must be included after add_subdirectory(resources)")
endif()

foreach(program IN LISTS OSTIV_PROGRAMS)
  # A program whose folder is not built in this tree (yet) is left out rather than failing the
  # configuration for everyone else.
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  else()
    message(STATUS "Install: no target ${program}; it is not installed")
  endif()

  ostiv_select_program(${program})
  install(FILES "${OSTIV_RESOURCES_BINARY_DIR}/${program}/${OSTIV_APP_ID}.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${OSTIV_RESOURCES_BINARY_DIR}/${program}/${OSTIV_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  foreach(size IN LISTS OSTIV_ICON_SIZES)
    install(FILES "${OSTIV_ICON_TREE}/${size}x${size}/apps/${program}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/${program}.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  install(FILES "${OSTIV_DOCS_DIR}/${program}.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endforeach()

install(FILES "${OSTIV_DOCS_DIR}/copyright" "${OSTIV_DOCS_DIR}/changelog.Debian.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${OSTIV_PACKAGE_NAME}")
