# Compile settings shared by every target of our own (not by GoogleTest).
add_library(vx_options INTERFACE)
target_compile_options(vx_options INTERFACE
  -Wall -Wextra -fno-strict-aliasing $<$<BOOL:${VX_WERROR}>:-Werror>
  # GCC 12 reports false -Wrestrict overlaps inside libstdc++'s string code at -O2
  # (GCC bug 105329); the warning says nothing about our code there.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
if(WIN32)
  target_compile_definitions(vx_options INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0500 WINVER=0x0500)
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # i686 computes doubles on the x87 unit, whose registers hold 64-bit mantissas: a value
  # kept in a register and the same value stored as a double compare unequal (two equal file
  # time stamps did). MinGW's start-up sets that extended precision; this object sets the
  # 53-bit precision of a double instead, as the system itself and other compilers' run-time
  # libraries do, and needs no SSE2.
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=CRT_fp8.o
    OUTPUT_VARIABLE vx_crt_fp8 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS ${vx_crt_fp8})
    message(FATAL_ERROR "CRT_fp8.o is not in the MinGW toolchain")
  endif()
  target_link_options(vx_options INTERFACE ${vx_crt_fp8})
endif()
option(VX_FUZZ "Build the libFuzzer targets (clang; native only)" OFF)
if(VX_FUZZ)
  target_compile_options(vx_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(vx_options INTERFACE -fsanitize=address,undefined)
elseif(VX_SANITIZE AND NOT WIN32)
  target_compile_options(vx_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vx_options INTERFACE -fsanitize=address,undefined)
endif()

# vx_library(name SOURCES ... [WIN32_SOURCES ...] [DEPS ...])
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;WIN32_SOURCES;DEPS" ${ARGN})
  set(srcs ${ARG_SOURCES})
  if(WIN32)
    list(APPEND srcs ${ARG_WIN32_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC vx_options ${ARG_DEPS})
endfunction()
