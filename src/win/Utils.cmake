# Handles, processes and shell helpers of the shared utilities.
list(APPEND VX_WIN_SOURCES WinProcess.cpp WinShell.cpp)
list(APPEND VX_WIN_LIBS shell32 shlwapi ole32)
