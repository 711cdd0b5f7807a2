list(APPEND VX_WIN_SOURCES WinResources.cpp)
