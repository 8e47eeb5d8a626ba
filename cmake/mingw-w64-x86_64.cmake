# Cross-compiling for 64-bit Windows with Debian's mingw-w64 compilers, the
# POSIX-threads flavour (std::thread and std::mutex need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAIDLINE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAIDLINE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAIDLINE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RAIDLINE_MINGW}-windres)

# Libraries and headers come from the mingw sysroot (zlib) and from the
# prefix the Windows libraries are built into (CMAKE_PREFIX_PATH); programs
# (z80asm, python) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${RAIDLINE_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
