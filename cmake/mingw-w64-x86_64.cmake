# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, which std::thread and std::mutex need). The libraries
# built for Windows live under BRASSWHIRL_WINDOWS_PREFIX (scripts/build-windows.sh
# sets it); nothing of the build machine's own libraries is ever searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BW_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BW_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BW_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${BW_MINGW}-windres)
set(CMAKE_AR ${BW_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${BW_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{BRASSWHIRL_WINDOWS_PREFIX} AND NOT BRASSWHIRL_WINDOWS_PREFIX)
  set(BRASSWHIRL_WINDOWS_PREFIX $ENV{BRASSWHIRL_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${BW_MINGW} ${BRASSWHIRL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One program with nothing beside it: the C and C++ runtimes and the thread
# library go into the .exe rather than three DLLs to ship and keep in step.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests and tools the build runs itself go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
