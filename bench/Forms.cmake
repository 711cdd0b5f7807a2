# Creating a wizard-sized form from its stream and re-translating it (native only).
if(NOT WIN32)
  find_package(benchmark REQUIRED)
  add_executable(bench_forms bench_forms.cpp)
  target_link_libraries(bench_forms PRIVATE vx_options vx_ui vx_wizard benchmark::benchmark)
endif()
