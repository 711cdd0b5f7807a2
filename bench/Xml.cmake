# The XML reader and writer at 2, 20 and 200 MB next to libxml2 (xmllint); a timed driver,
# never a unit test:
#   cmake --build <bench tree> --target xml_bench
if(NOT WIN32)
  add_executable(bench_xml bench_xml.cpp)
  target_link_libraries(bench_xml PRIVATE vx_options vx_xml)
  add_custom_target(xml_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/xml_bench.py --bench $<TARGET_FILE:bench_xml>
            --vxxml $<TARGET_FILE:vxxml>
    DEPENDS bench_xml vxxml
    USES_TERMINAL)
endif()
