# Cross-building zunk for 64-bit Windows with Debian's mingw-w64 (the -posix
# flavour: its C++ library has std::thread and std::mutex). The programs the
# build and its tests run go through scripts/wine-run, with a Wine prefix of
# the build tree's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZUNK_CROSS_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZUNK_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUNK_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUNK_CROSS_TRIPLE}-windres)
set(CMAKE_AR ${ZUNK_CROSS_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZUNK_CROSS_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# The libraries built for Windows (deps/) are installed in this root; nothing
# of the build machine's own /usr may be found instead.
set(ZUNK_CROSS_ROOT "${CMAKE_BINARY_DIR}/cross")
set(CMAKE_FIND_ROOT_PATH "${ZUNK_CROSS_ROOT}" /usr/${ZUNK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise answer with the build machine's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${ZUNK_CROSS_ROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

get_filename_component(zunk_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${zunk_source_root}/scripts/wine-run")
