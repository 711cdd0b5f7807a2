# Shared utilities. The Windows tests start a small child program built beside them.
vx_test(utils_tests
  SOURCES LaUtilsTest.cpp LaUtilsFileTest.cpp
  WIN32_SOURCES LaUtilsWinTest.cpp
  RESOURCES UtilsTest.rc
  DEPS vx_localization)
if(WIN32)
  add_executable(utils_child UtilsChild.cpp)
  target_link_libraries(utils_child PRIVATE vx_options)
  add_dependencies(utils_tests utils_child)
endif()
