# The uninstall log at scale and the text-file reader's speed.
if(NOT WIN32)
  add_executable(bench_uninstall_log bench_uninstall_log.cpp)
  target_link_libraries(bench_uninstall_log PRIVATE vx_options vx_engine)
endif()
