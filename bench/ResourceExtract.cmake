# Extraction from a resource of a payload module, with the uninstall records (Windows
# build, run under Wine): see bench_resource_extract.cpp for how to run it.
if(WIN32)
  add_executable(bench_resource_extract bench_resource_extract.cpp)
  target_link_libraries(bench_resource_extract PRIVATE vx_options vx_engine)
  target_link_options(bench_resource_extract PRIVATE -municode)
endif()
