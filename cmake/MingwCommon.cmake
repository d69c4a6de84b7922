# What both mingw-w64 toolchain files share; they set OSTIV_MINGW_TRIPLE first.
set(CMAKE_C_COMPILER ${OSTIV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OSTIV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OSTIV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OSTIV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime and winpthread linked in, so that an .exe runs without mingw's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
