# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, so std::thread and
# std::mutex exist). Tests run through Wine.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-toolchain.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static the programs need the MinGW runtime DLLs beside them, and Wine ends them
# silently (exit code 53) when those are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(TUCKBOX_WINE NAMES wine wine64)
if(TUCKBOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TUCKBOX_WINE})
endif()

# Test discovery runs the test programs under Wine. At build time it would run with whatever
# WINEPREFIX the shell has (by default a prefix in the real home), so it waits for CTest, which
# scripts/test-windows.sh runs inside a private prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
