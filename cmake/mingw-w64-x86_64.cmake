# Cross-building the shipped plug-in for 64-bit Windows with Debian's mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)

# The win32 thread model: the plug-in starts no thread of its own, and this model links no
# winpthreads into it (about 20 KiB less).
find_program(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-win32 NAMES ${TOOLCHAIN_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
find_program(MINGW_DLLTOOL ${TOOLCHAIN_PREFIX}-dlltool)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER OR NOT MINGW_DLLTOOL)
  message(FATAL_ERROR "mingw-w64 is missing: run scripts/setup (Debian package g++-mingw-w64-x86-64)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
