# Shared utilities: the portable part, and the system side for each build.
list(APPEND VX_LOCALIZATION_SOURCES LaUtils.cpp)
list(APPEND VX_LOCALIZATION_WIN32_SOURCES LaUtilsWin.cpp)
if(NOT WIN32)
  list(APPEND VX_LOCALIZATION_SOURCES LaUtilsPosix.cpp)
endif()
