# Creating a wizard-sized form from its stream and re-translating it, and the memory that
# streams of the cheapest elements take (native only).
if(NOT WIN32)
  find_package(benchmark REQUIRED)
  add_executable(bench_forms bench_forms.cpp)
  target_link_libraries(bench_forms PRIVATE vx_options vx_ui vx_wizard benchmark::benchmark)
  add_executable(bench_form_memory bench_form_memory.cpp)
  target_link_libraries(bench_form_memory PRIVATE vx_options vx_ui benchmark::benchmark)
endif()
