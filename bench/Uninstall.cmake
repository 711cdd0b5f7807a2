# The uninstaller removing an installation of 10,000 recorded files, timed against
# "cmd /c rmdir /s /q" of the same tree, both under Wine in one run (bench_uninstall.cpp
# says how). A timed driver, never a unit test and never run by CI. In the win64 tree:
#   cmake --build build/win64 --target uninstall_bench
# or by hand: tools/wine-run --prefix DIR build/win64/bench/bench_uninstall.exe [FILES] [RUNS]
if(WIN32)
  add_executable(bench_uninstall bench_uninstall.cpp)
  target_link_libraries(bench_uninstall PRIVATE vx_options vx_uninstall)
  target_link_options(bench_uninstall PRIVATE -municode)
  add_custom_target(uninstall_bench
    COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${CMAKE_BINARY_DIR}/bench-wineprefix
            $<TARGET_FILE:bench_uninstall> 10000 3
    COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run --prefix ${CMAKE_BINARY_DIR}/bench-wineprefix --stop
    DEPENDS bench_uninstall
    USES_TERMINAL)
endif()
