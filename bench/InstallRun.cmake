# A whole install run (TInstaller::Install) of a payload of about 10,000 files / 300 MB,
# timed against a plain extraction of the same archive by vxzip.exe, both under Wine, and
# the run's peak memory for ~1,000 against ~10,000 files. A timed driver, never a unit test
# and never run by CI. In the win64 tree:
#   cmake --build build/win64 -j2 --target install_run_bench
# or by hand (see install_run_bench.py --help for the options):
#   bench/install_run_bench.py --bench build/win64/bench/bench_install_run.exe \
#     --vxzip build/win64/tools/cli/vxzip.exe --module build/win64/bench/install_run_payload.dll
# It keeps its archives (and the payload modules made from them, ~0.4 GB in all) in
# /dev/shm/vx-install-bench and its Wine prefix in build/win64/bench-wineprefix; a run takes
# about two minutes on an idle 2-core machine (the first one makes the payloads and the
# prefix as well). On a shared machine, trust the CPU-time ratio it prints beside the
# wall-time one.
if(WIN32)
  add_executable(bench_install_run bench_install_run.cpp)
  target_link_libraries(bench_install_run PRIVATE vx_options vx_engine psapi shlwapi)
  target_link_options(bench_install_run PRIVATE -municode)
  # The resource-only module the archives are added to.
  add_library(install_run_payload MODULE install_run_payload.rc)
  set_target_properties(install_run_payload PROPERTIES PREFIX "" LINKER_LANGUAGE C
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_options(install_run_payload PRIVATE -nostdlib -s -Wl,-e,0)
  add_dependencies(bench_install_run install_run_payload)
  add_custom_target(install_run_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/install_run_bench.py
            --bench $<TARGET_FILE:bench_install_run> --vxzip $<TARGET_FILE:vxzip>
            --module $<TARGET_FILE:install_run_payload>
            --prefix ${CMAKE_BINARY_DIR}/bench-wineprefix
    DEPENDS bench_install_run vxzip install_run_payload
    USES_TERMINAL)
  # The same install run side by side with NSIS installers of the same files (zlib per file,
  # and lzma for reference), made by makensis (nsis_bench.py --help):
  #   cmake --build build/win64 --target nsis_bench
  # About six minutes for five rounds of the four programs; pass --profile by hand for the
  # wineserver requests per file.
  add_custom_target(nsis_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/nsis_bench.py
            --bench $<TARGET_FILE:bench_install_run> --vxzip $<TARGET_FILE:vxzip>
            --module $<TARGET_FILE:install_run_payload>
            --prefix ${CMAKE_BINARY_DIR}/bench-wineprefix
    DEPENDS bench_install_run vxzip install_run_payload
    USES_TERMINAL)
endif()
