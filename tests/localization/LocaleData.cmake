# The locale table and the portable helpers of the language manager.
vx_test(localedata_tests SOURCES LaLocaleDataTest.cpp LaResourceTest.cpp DEPS vx_localization)

# The language manager under Wine with real satellites. The program carries them as
# resources; the start-language test runs in a German user locale.
if(WIN32)
  set(test_dir ${CMAKE_CURRENT_BINARY_DIR}/satellites)
  set(SATELLITE_DIR ${CMAKE_BINARY_DIR}/generated/satellites)
  set(TEST_DIR ${test_dir})
  configure_file(ResourceTest.rc.in ${test_dir}/ResourceTest.rc @ONLY)
  vx_resource_only_dll(OUTPUT ${test_dir}/TST.dll RC ${CMAKE_CURRENT_SOURCE_DIR}/data/TestSatellite.rc)
  add_custom_command(OUTPUT ${test_dir}/TRN.dll
    COMMAND head -c 700 ${SATELLITE_DIR}/DEU.dll > ${test_dir}/TRN.dll
    DEPENDS ${SATELLITE_DIR}/DEU.dll
    COMMENT "Truncating a satellite for the tests")
  add_custom_target(resource_test_satellites DEPENDS ${test_dir}/TST.dll ${test_dir}/TRN.dll)
  add_dependencies(resource_test_satellites vx_satellites)
  set(rc ${test_dir}/ResourceTest.rc)
  set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/generated)
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VX_SATELLITE_FILES}
    ${test_dir}/TST.dll ${test_dir}/TRN.dll)
  vx_test(resource_tests SOURCES LaResourceWinTest.cpp RESOURCES ${rc} DEPS vx_localization)
  add_dependencies(resource_tests resource_test_satellites)
  # Wine writes a process's user locale into the prefix's registry when it differs from the
  # one there (HKCU\Control Panel\International), and every process of the prefix then reads
  # the German separators for its own default locale: this program runs alone.
  vx_test(resource_start_tests SOURCES LaResourceStartTest.cpp RESOURCES ${rc}
    DEPS vx_localization ENVIRONMENT LC_ALL=de_DE.UTF-8 PROPERTIES RUN_SERIAL TRUE)
  add_dependencies(resource_start_tests resource_test_satellites)
endif()

# The string-table generator refuses incomplete or wrong translations (host tool, native).
if(NOT CMAKE_CROSSCOMPILING)
  set(strings ${CMAKE_CURRENT_SOURCE_DIR}/data/strings)
  foreach(case IN ITEMS missing unknown arguments complete)
    add_test(NAME vxstrings_translation_${case}
      COMMAND vxstrings --satellite XX "0x07, 0x01" ${CMAKE_CURRENT_BINARY_DIR}/${case}.rc
              ${strings}/en.txt --translations ${strings}/${case}.txt)
  endforeach()
  set_tests_properties(vxstrings_translation_missing PROPERTIES
    PASS_REGULAR_EXPRESSION "SB has no XX translation")
  set_tests_properties(vxstrings_translation_unknown PROPERTIES
    PASS_REGULAR_EXPRESSION "SC is no string of the program")
  set_tests_properties(vxstrings_translation_arguments PROPERTIES
    PASS_REGULAR_EXPRESSION "SA reads other Format arguments than the English text")
endif()
