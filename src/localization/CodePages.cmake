# Code-page and script tables.
list(APPEND VX_LOCALIZATION_SOURCES LaCodePages.cpp)
