# Screenshots of windows as PNG files.
list(APPEND VX_WIN_SOURCES WinScreenshot.cpp)
list(APPEND VX_WIN_LIBS gdi32 vx_png)
