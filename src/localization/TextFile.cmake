# Encoded text files; the file operations come from a sibling per platform.
list(APPEND VX_LOCALIZATION_SOURCES LaTextFile.cpp)
if(WIN32)
  list(APPEND VX_LOCALIZATION_SOURCES LaTextFileWin.cpp)
else()
  list(APPEND VX_LOCALIZATION_SOURCES LaTextFilePosix.cpp)
endif()
