# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# tools/windows.sh does this and builds the libraries Debian does not ship for mingw first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CHROMABOX_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model: std::thread, std::mutex and friends work (the win32 model lacks them).
set(CMAKE_C_COMPILER ${CHROMABOX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CHROMABOX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CHROMABOX_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${CHROMABOX_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CHROMABOX_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the mingw tree and from prefixes named in CMAKE_PREFIX_PATH (the
# libpng that tools/windows.sh builds); programs run on the build machine come from the host.
# Each prefix is a root of its own: the mingw tree's libraries would otherwise be looked for
# under the mingw tree again.
set(CMAKE_FIND_ROOT_PATH /usr/${CHROMABOX_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program stands alone: libgcc, libstdc++, winpthread and the libraries found (zlib, libpng)
# are linked in, so an .exe needs no DLL but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

