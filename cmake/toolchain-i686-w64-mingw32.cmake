# Cross-builds the Windows programs for 32-bit x86 with Debian's mingw-w64 (posix threads, as
# for x86_64). No emulator: 32-bit Windows programs need wine32, which this toolchain does not
# expect, so the tests are built and linked but not run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(OSTIV_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake")
set(OSTIV_TEST_PROGRAMS_BUILD_ONLY ON)
