# GoogleTest from Debian's source copy, built for whichever target this tree builds.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(VX_SANITIZE AND NOT WIN32)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -fsanitize=address,undefined)
  endforeach()
endif()
include(GoogleTest)

# Test programs that drive real windows with keys, focus and message boxes. Under Wine all
# processes of a prefix share one desktop, and a window that one of them shows takes the
# foreground and the keyboard focus from the others: a key a test posts then reaches no
# form, and a modal dialog waiting for it never closes. Their cases run one at a time, beside
# every other test.
set(VX_DESKTOP_TESTS ui_tests ui_win_tests wizard_tests setup_forms_tests main_form_tests
    uninstall_form_tests utils_tests setup_start_tests setup_process_tests)

# vx_test(name SOURCES ... DEPS ... [WIN32_SOURCES ...] [RESOURCES ...] [PROPERTIES ...]
#         [ENVIRONMENT VAR=value...])
# One GoogleTest program; every test case becomes a CTest test. Cross-built programs are
# listed and run through the Wine wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
function(vx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;WIN32_SOURCES;DEPS;RESOURCES;PROPERTIES;ENVIRONMENT"
                        ${ARGN})
  set(srcs ${ARG_SOURCES})
  if(WIN32)
    list(APPEND srcs ${ARG_WIN32_SOURCES} ${ARG_RESOURCES})
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE vx_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(WIN32)
    set(timeout 600)
  else()
    set(timeout 60)
  endif()
  # An empty ENVIRONMENT value would vanish from the list and pair the following property
  # names with the wrong values: add it only when there is one.
  set(properties TIMEOUT 120 LABELS ${name})
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(WIN32 AND name IN_LIST VX_DESKTOP_TESTS)
    list(APPEND properties RESOURCE_LOCK vx_desktop)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT ${timeout}
    PROPERTIES ${properties} ${ARG_PROPERTIES})
endfunction()
