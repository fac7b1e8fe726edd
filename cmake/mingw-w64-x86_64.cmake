# Toolchain: 64-bit Windows via mingw-w64 (Debian 12), run under wine64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# ctest / add_custom_command run .exe files through this
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;--dir;${CMAKE_BINARY_DIR}/wine")
