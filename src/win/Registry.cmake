# The registry class.
list(APPEND VX_WIN_SOURCES WinRegistry.cpp)
list(APPEND VX_WIN_LIBS advapi32)
