# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, in their
# posix-threads variant (std::thread and std::mutex need it). Programs built
# with it run under Wine, which CTest puts in front of every test program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DXTALLY_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DXTALLY_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DXTALLY_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${DXTALLY_MINGW_TARGET}-windres)

# Libraries, headers and packages come from the Windows sysroot only; the
# tools that run during the build are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${DXTALLY_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian 12's "wine" starts the 64-bit loader when no 32-bit one is installed;
# elsewhere "wine64" is the 64-bit loader itself.
find_program(DXTALLY_WINE NAMES wine64 wine)
if(DXTALLY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DXTALLY_WINE})
endif()
