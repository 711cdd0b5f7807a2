# System DLLs that are not KnownDLLs on every system the setup runs on are imported lazily:
# the loader resolves a normal import by searching the executable's own directory first, and
# a setup started from a download folder must not pick up a DLL planted beside it. A delayed
# import is loaded on first call through the delay-load helper, after the program has
# restricted the search to the system directory (src/win/WinSafeLoad.cpp).
#
# For each library below this makes a delay-import library with the same name in
# <build>/delayload and puts that directory first on the linker's search path, so every
# "-l<name>" (ours and the compiler driver's defaults) links the delayed form. The export
# list comes from the toolchain's own import library.
set(VX_DELAYED_DLLS comctl32 shell32 shlwapi ws2_32)

function(vx_make_delay_libraries)
  get_filename_component(bin_dir ${CMAKE_C_COMPILER} DIRECTORY)
  find_program(VX_DLLTOOL NAMES ${VX_MINGW_TRIPLE}-dlltool HINTS ${bin_dir} REQUIRED)
  find_program(VX_NM NAMES ${VX_MINGW_TRIPLE}-nm HINTS ${bin_dir} REQUIRED)
  find_program(VX_OBJCOPY NAMES ${VX_MINGW_TRIPLE}-objcopy HINTS ${bin_dir} REQUIRED)
  set(out_dir ${CMAKE_BINARY_DIR}/delayload)
  file(MAKE_DIRECTORY ${out_dir})
  if(VX_MINGW_TRIPLE MATCHES "^i686")
    set(machine i386)
    set(prefix "__imp__")
  else()
    set(machine i386:x86-64)
    set(prefix "__imp_")
  endif()
  foreach(dll IN LISTS VX_DELAYED_DLLS)
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=lib${dll}.a
      OUTPUT_VARIABLE import_lib OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT EXISTS ${import_lib})
      message(FATAL_ERROR "No import library lib${dll}.a in the MinGW toolchain")
    endif()
    set(target ${out_dir}/lib${dll}.a)
    if(EXISTS ${target} AND ${target} IS_NEWER_THAN ${import_lib}
       AND ${target} IS_NEWER_THAN ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
      continue()
    endif()
    execute_process(COMMAND ${VX_NM} --defined-only ${import_lib}
      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
    set(exports "")
    foreach(line IN LISTS lines)
      # Function thunks only: "I" symbols are the import-table slots "__imp_<name>".
      if(line MATCHES " I ${prefix}([A-Za-z0-9_@?$]+)$")
        list(APPEND exports ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES exports)
    list(LENGTH exports count)
    if(count EQUAL 0)
      message(FATAL_ERROR "No exports found in ${import_lib}")
    endif()
    list(JOIN exports "\n" body)
    file(WRITE ${out_dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${body}\n")
    # --kill-at imports the undecorated names of i686 stdcall functions.
    execute_process(COMMAND ${VX_DLLTOOL} --machine ${machine} --kill-at
        --input-def ${out_dir}/${dll}.def --dllname ${dll}.dll --output-delaylib ${target}
      WORKING_DIRECTORY ${out_dir} COMMAND_ERROR_IS_FATAL ANY)
    if(machine STREQUAL "i386")
      # The i386 linker drops the code section of an import-library member whose jump
      # thunk nobody calls: a dllimport call goes through the slot, not the thunk. In a
      # delay-import member that section also holds the stub the slot starts out pointing
      # at, so the slot would be left 0 and the first call would jump there. As a data
      # section under another name, it is no longer taken for a jump thunk and is kept;
      # the name still places it in the executable's code section.
      execute_process(COMMAND ${VX_OBJCOPY}
          --rename-section ".text=.text$vxdelay,contents,alloc,load,readonly,data" ${target}
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  # Searched before the toolchain's own library directory.
  add_link_options(-L${out_dir})
endfunction()

vx_make_delay_libraries()
