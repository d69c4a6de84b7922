# How every CTest test is named and labelled: by the folder below tests/ that declares it. A
# test declared in tests/editor/document is called editor.document.<name> and carries the label
# "editor"; NEEDS adds a label for each thing it needs to run (root, xvfb, cups, netns, atspi,
# wine), so that `ctest -L editor` or `ctest -LE root` pick a group. Declare tests only through
# ostiv_discover_tests and ostiv_add_test: ostiv_check_test_labels, at the end of tests/, refuses
# the configuration when a test escaped them.
include_guard(GLOBAL)

cmake_path(SET OSTIV_TESTS_DIR NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../tests")
set(OSTIV_TEST_NEEDS root xvfb cups netns atspi wine)

# The name prefix (folder path with dots, then `suite` if given) and the folder's label.
function(_ostiv_test_folder suite prefix_var label_var)
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY "${OSTIV_TESTS_DIR}"
             OUTPUT_VARIABLE folder)
  if(folder STREQUAL "." OR folder MATCHES "^\\.\\.")
    message(FATAL_ERROR "Tests belong in a folder below ${OSTIV_TESTS_DIR}, named for what they "
                        "test; ${CMAKE_CURRENT_SOURCE_DIR} is not one")
  endif()
  string(REGEX REPLACE "/$" "" folder "${folder}")
  string(REPLACE "/" "." prefix "${folder}")
  if(suite)
    string(APPEND prefix ".${suite}")
  endif()
  string(REGEX REPLACE "/.*" "" label "${folder}")
  set(${prefix_var} "${prefix}" PARENT_SCOPE)
  set(${label_var} "${label}" PARENT_SCOPE)
endfunction()

function(_ostiv_check_needs)
  foreach(need IN LISTS ARGN)
    if(NOT need IN_LIST OSTIV_TEST_NEEDS)
      message(FATAL_ERROR "Unknown test need '${need}'; known: ${OSTIV_TEST_NEEDS}")
    endif()
  endforeach()
endfunction()

# ostiv_discover_tests(<target> [SUITE <name>] [NEEDS <need>...]
#                      [NEEDS_IF_NAMED <need> <regex> [<need> <regex>...]]
#                      [LABELS <label>...] [PROPERTIES <name> <value>...] [<gtest_discover_tests
#                      options>...])
# Every GoogleTest case of the target becomes a CTest test <folder>[.<suite>].<Suite>.<Test>.
# NEEDS_IF_NAMED adds a need only to the tests whose CTest name matches the regex (a root-only
# case in a binary that otherwise runs as anyone). The labels are set by a script that runs
# after discovery, because a list inside PROPERTIES does not survive the discovery script.
function(ostiv_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUITE" "NEEDS;NEEDS_IF_NAMED;LABELS;PROPERTIES")
  # A build whose test programs nothing here can run (the i686 Windows build) builds and links
  # them only; its CTest runs the tests that read the build from this machine.
  if(OSTIV_TEST_PROGRAMS_BUILD_ONLY)
    return()
  endif()
  _ostiv_test_folder("${arg_SUITE}" prefix label)
  _ostiv_check_needs(${arg_NEEDS})
  foreach(key IN ITEMS LABELS TEST_PREFIX TEST_LIST)
    if(key IN_LIST arg_PROPERTIES OR key IN_LIST arg_UNPARSED_ARGUMENTS)
      message(FATAL_ERROR "ostiv_discover_tests(${target}) sets ${key} itself")
    endif()
  endforeach()

  set(list_var "ostiv_tests_of_${target}")
  set(properties)
  if(arg_PROPERTIES)
    set(properties PROPERTIES ${arg_PROPERTIES})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}." TEST_LIST ${list_var} ${properties}
                       ${arg_UNPARSED_ARGUMENTS})

  set(labels ${label} ${arg_LABELS} ${arg_NEEDS})
  list(REMOVE_DUPLICATES labels)
  string(CONCAT script "foreach(test IN LISTS ${list_var})\n"
                       "  set(labels ${labels})\n")
  set(conditional ${arg_NEEDS_IF_NAMED})
  while(conditional)
    list(POP_FRONT conditional need regex)
    if(NOT regex)
      message(FATAL_ERROR "ostiv_discover_tests(${target}): NEEDS_IF_NAMED ${need} has no regex")
    endif()
    _ostiv_check_needs(${need})
    string(APPEND script "  if(test MATCHES [==[${regex}]==])\n"
                         "    list(APPEND labels ${need})\n"
                         "  endif()\n")
  endwhile()
  string(APPEND script "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"\${labels}\")\n"
                       "endforeach()\n")
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${labels_file}" "${script}")
  # After the discovery's own include file, which defines the list.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
  set_property(GLOBAL APPEND PROPERTY OSTIV_DISCOVERED_TARGETS ${target})
endfunction()

# ostiv_add_test(NAME <name> COMMAND <command>... [NEEDS <need>...] [LABELS <label>...]
#                [PROPERTIES <name> <value>...])
# One CTest test called <folder>.<name>.
function(ostiv_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND;NEEDS;LABELS;PROPERTIES")
  if(NOT arg_NAME OR NOT arg_COMMAND OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ostiv_add_test(NAME <name> COMMAND <command>... [NEEDS ...] "
                        "[LABELS ...] [PROPERTIES ...]); got: ${ARGN}")
  endif()
  _ostiv_test_folder("" prefix label)
  _ostiv_check_needs(${arg_NEEDS})
  set(name "${prefix}.${arg_NAME}")
  add_test(NAME "${name}" COMMAND ${arg_COMMAND})
  set(labels ${label} ${arg_LABELS} ${arg_NEEDS})
  list(REMOVE_DUPLICATES labels)
  set_tests_properties("${name}" PROPERTIES LABELS "${labels}" ${arg_PROPERTIES})
  set_property(GLOBAL APPEND PROPERTY OSTIV_ADDED_TESTS "${name}")
endfunction()

# Fails the configuration for any test below `dir` that was declared around the two functions
# above, so that no test goes without its prefix and labels.
function(ostiv_check_test_labels dir)
  get_property(discovered GLOBAL PROPERTY OSTIV_DISCOVERED_TARGETS)
  get_directory_property(includes DIRECTORY "${dir}" TEST_INCLUDE_FILES)
  foreach(include IN LISTS includes)
    if(include MATCHES "/([^/]+)\\[[0-9]+\\]_include\\.cmake$"
       AND NOT CMAKE_MATCH_1 IN_LIST discovered)
      message(FATAL_ERROR "${dir}: the tests of ${CMAKE_MATCH_1} are discovered without "
                          "ostiv_discover_tests, so they get no prefix or label")
    endif()
  endforeach()
  get_property(added GLOBAL PROPERTY OSTIV_ADDED_TESTS)
  get_directory_property(tests DIRECTORY "${dir}" TESTS)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST added)
      message(FATAL_ERROR "${dir}: test ${test} is added without ostiv_add_test, so it gets no "
                          "prefix or label")
    endif()
  endforeach()
  get_directory_property(subdirs DIRECTORY "${dir}" SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ostiv_check_test_labels("${subdir}")
  endforeach()
endfunction()
