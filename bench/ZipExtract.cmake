# Extraction throughput and peak memory of vxzip side by side with Info-ZIP unzip on a
# 200 MB archive of mixed files; a timed driver, never a unit test:
#   cmake --build <bench tree> --target zip_extract_bench
if(NOT WIN32)
  add_custom_target(zip_extract_bench
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/zip_extract_bench.py --vxzip $<TARGET_FILE:vxzip>
    DEPENDS vxzip
    USES_TERMINAL)
endif()
