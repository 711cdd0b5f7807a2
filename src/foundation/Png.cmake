# The PNG writer, a library of its own so that only what writes images links zlib.
if(WIN32)
  # Statically: the executables must run without zlib1.dll.
  find_library(VX_ZLIB_STATIC NAMES libz.a REQUIRED)
  find_path(VX_ZLIB_INCLUDE zlib.h REQUIRED)
  vx_library(vx_png SOURCES PngWriter.cpp DEPS vx_rtl ${VX_ZLIB_STATIC})
  target_include_directories(vx_png PRIVATE ${VX_ZLIB_INCLUDE})
else()
  find_package(ZLIB REQUIRED)
  vx_library(vx_png SOURCES PngWriter.cpp DEPS vx_rtl ZLIB::ZLIB)
endif()
