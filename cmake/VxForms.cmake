# vx_compile_forms(OUT_DIR dir FORMS f.vxf... [TRANSLATION lang.vxt] [SYMBOL name]
#                  [RC_VAR var] [CPP_VAR var])
# Compiles form descriptions into streams in OUT_DIR with the host tool vxforms; with a
# translation file they are that language's streams. RC_VAR receives a resource script
# listing them as RCDATA named after their classes: adding a language's forms to a
# satellite is adding that script to its sources. CPP_VAR receives a C++ source holding the
# streams as the table SYMBOL, for builds without resources (the native tests).
function(vx_compile_forms)
  cmake_parse_arguments(ARG "" "OUT_DIR;TRANSLATION;SYMBOL;RC_VAR;CPP_VAR" "FORMS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    set(tool ${VX_HOST_TOOLS_DIR}/vxforms)
  else()
    set(tool $<TARGET_FILE:vxforms>)
  endif()
  if(NOT ARG_SYMBOL)
    set(ARG_SYMBOL kBuiltinFormStreams)
  endif()
  set(args)
  set(deps ${ARG_FORMS} ${tool})
  if(ARG_TRANSLATION)
    list(APPEND args --translation ${ARG_TRANSLATION})
    list(APPEND deps ${ARG_TRANSLATION})
  endif()
  set(rc ${ARG_OUT_DIR}/Forms.rc)
  set(cpp ${ARG_OUT_DIR}/Forms.cpp)
  add_custom_command(
    OUTPUT ${rc} ${cpp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUT_DIR}
    COMMAND ${tool} ${args} --rc ${rc} --cpp ${cpp} ${ARG_SYMBOL} ${ARG_OUT_DIR} ${ARG_FORMS}
    DEPENDS ${deps}
    COMMENT "Compiling forms into ${ARG_OUT_DIR}"
    VERBATIM)
  if(ARG_RC_VAR)
    set(${ARG_RC_VAR} ${rc} PARENT_SCOPE)
  endif()
  if(ARG_CPP_VAR)
    set(${ARG_CPP_VAR} ${cpp} PARENT_SCOPE)
  endif()
endfunction()
