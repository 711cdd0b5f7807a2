# The PNG writer; the test decodes with zlib itself.
vx_test(png_tests SOURCES PngWriterTest.cpp DEPS vx_png)
if(WIN32)
  target_include_directories(png_tests PRIVATE ${VX_ZLIB_INCLUDE})
endif()
