# Cross-builds the Windows programs for x86_64 with Debian's mingw-w64. The posix-threads
# compilers: the win32-threads ones have no std::mutex in GCC 12.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OSTIV_MINGW_TRIPLE x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MingwCommon.cmake")

# 64-bit programs run under Wine's 64-bit loader, which Debian keeps off PATH.
find_program(OSTIV_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(OSTIV_WINE64 NAMES wine64)
if(OSTIV_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OSTIV_WINE64}")
endif()
