# The main window's speed goals under Wine: process start to the first page painted (demo
# payload), a language switch on the first page, and how often the install run reports
# progress while it extracts one large archive entry. A timed driver, never a unit test and
# never run by CI. In the win64 tree:
#   cmake --build build/win64 -j2 --target main_form_bench
# or by hand (see main_form_bench.py --help; --display :N runs under Xvfb, default is Wine's
# null driver):
#   bench/main_form_bench.py --bench build/win64/bench/bench_main_form.exe \
#     --demo build/win64/payload/demo_payload.dll \
#     --module build/win64/bench/install_run_payload.dll --prefix build/win64/perf-prefix
# It keeps its archives (~0.4 GB with the payload module) in /dev/shm/vx-main-form-bench and
# stops the prefix's server at the end.
if(WIN32)
  add_executable(bench_main_form bench_main_form.cpp ${CMAKE_CURRENT_BINARY_DIR}/MainFormBench.rc)
  # The setup's strings, forms and satellites, as VexilonSetup.exe carries them.
  set(FORMS_RC ${VX_FORMS_RC})
  configure_file(${CMAKE_SOURCE_DIR}/tests/wizard/data/MainFormTest.rc.in
    ${CMAKE_CURRENT_BINARY_DIR}/MainFormBench.rc @ONLY)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/MainFormBench.rc APPEND PROPERTY
    INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/generated ${CMAKE_SOURCE_DIR}/resources/app
    ${CMAKE_SOURCE_DIR}/resources/images)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/MainFormBench.rc APPEND PROPERTY
    OBJECT_DEPENDS ${VX_SATELLITE_FILES} ${VX_FORMS_RC})
  target_link_libraries(bench_main_form PRIVATE vx_options vx_wizard vx_engine vx_localization
    vx_win shlwapi)
  target_link_options(bench_main_form PRIVATE -municode)
  add_dependencies(bench_main_form vx_forms vx_satellites vx_strings_rc demo_payload
    install_run_payload)
  add_custom_target(main_form_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/main_form_bench.py
            --bench $<TARGET_FILE:bench_main_form>
            --demo $<TARGET_FILE:demo_payload>
            --module $<TARGET_FILE:install_run_payload>
            --prefix ${CMAKE_BINARY_DIR}/perf-prefix
    DEPENDS bench_main_form demo_payload install_run_payload
    USES_TERMINAL)
endif()
