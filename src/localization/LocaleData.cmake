# The locale table (portable) and the language manager: satellites, NLS and the language
# switch on Windows; natively only the portable helpers.
list(APPEND VX_LOCALIZATION_SOURCES LaLocaleData.cpp LaResource.cpp)
if(WIN32)
  list(APPEND VX_LOCALIZATION_SOURCES LaResourceWin.cpp)
else()
  list(APPEND VX_LOCALIZATION_SOURCES LaResourcePosix.cpp)
endif()
