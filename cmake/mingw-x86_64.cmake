# MinGW-w64 x86-64 cross toolchain (posix thread model). The 64-bit build is what the
# test suite runs under Wine; it must behave exactly like the shipped 32-bit build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VX_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
